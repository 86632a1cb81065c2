// drivemend: the window. Builds the platform from the environment and the
// options, loads the main window, shows it and runs until the program ends.

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>

#include "drivemend/demo/demo_drive.h"
#include "drivemend/gui_qt/arrival_watch.h"
#include "drivemend/gui_qt/artwork.h"
#include "drivemend/gui_qt/main_window.h"
#include "drivemend/gui_qt/qt_host.h"
#include "drivemend/gui_qt/safety_menu.h"
#include "drivemend/platform/host_platform.h"
#include "drivemend/ui/frm_main.h"
#include "journaled_window.h"

namespace {

constexpr const char* kUsage =
    "Usage: drivemend [--drives TABLE] [--home DIR] [--demo] [--lang ckb|en|ar]\n"
    "\n"
    "  --drives TABLE  map drive letters to folders, as DRIVEMEND_DRIVES does:\n"
    "                  \"E=/path/to/stick,removable;F=/srv/disk,fixed,DATA\"\n"
    "  --home DIR      the program folder (virus list, scan report, settings)\n"
    "  --demo          start on a freshly made infected sample drive\n"
    "  --lang LANG     the window's language for this start: ckb (Kurdish),\n"
    "                  en (English) or ar (Arabic); the one chosen in its\n"
    "                  menu is kept for the next start\n"
    "  --help          show this text\n"
    "  --version       show the version\n"
    "\n"
    "Qt's own options (-platform, -display, ...) are passed on to Qt.\n";

struct Options {
  std::optional<std::string> drives;
  std::optional<std::string> home;
  std::optional<std::string> lang;
  bool demo = false;
  bool help = false;
  bool version = false;
  // Everything that is not ours, for Qt to take (argv[0] first).
  std::vector<char*> rest;
  std::string error;
};

// Our options may take their value as the next word or after "=".
bool takeValue(const char* word, const char* name, int& i, int argc, char** argv, std::optional<std::string>& into,
               std::string& error) {
  const std::size_t length = std::strlen(name);
  if (std::strncmp(word, name, length) != 0) return false;
  if (word[length] == '=') {
    into = std::string(word + length + 1);
    return true;
  }
  if (word[length] != '\0') return false;
  if (i + 1 >= argc) {
    error = std::string(name) + " needs a value";
    return true;
  }
  into = std::string(argv[++i]);
  return true;
}

Options parseOptions(int argc, char** argv) {
  Options o;
  o.rest.push_back(argv[0]);
  for (int i = 1; i < argc && o.error.empty(); ++i) {
    const char* word = argv[i];
    if (takeValue(word, "--drives", i, argc, argv, o.drives, o.error)) continue;
    if (takeValue(word, "--home", i, argc, argv, o.home, o.error)) continue;
    if (takeValue(word, "--lang", i, argc, argv, o.lang, o.error)) continue;
    if (std::strcmp(word, "--demo") == 0) o.demo = true;
    else if (std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0) o.help = true;
    else if (std::strcmp(word, "--version") == 0) o.version = true;
    else o.rest.push_back(argv[i]);
  }
  o.rest.push_back(nullptr);
  return o;
}

// The demo drive's temporary folder, removed when the program ends (links
// in it are removed, never followed).
struct DemoFolder {
  explicit DemoFolder(std::filesystem::path p) : path(std::move(p)) {}
  ~DemoFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  DemoFolder(const DemoFolder&) = delete;
  DemoFolder& operator=(const DemoFolder&) = delete;
  std::filesystem::path path;
};

int fail(const std::string& message) {
  std::cerr << "drivemend: " << message << "\n";
  return 2;
}

int failUsage(const std::string& message) {
  std::cerr << "drivemend: " << message << "\n" << kUsage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options options = parseOptions(argc, argv);
  if (!options.error.empty()) return failUsage(options.error);
  std::optional<drivemend::ui::Language> language;
  if (options.lang) {
    language = drivemend::ui::languageOfCode(*options.lang);
    if (!language) return failUsage("unknown language: " + *options.lang + " (ckb, en or ar)");
  }
  if (options.help) {
    std::cout << kUsage;
    return 0;
  }
  if (options.version) {
    std::cout << "drivemend " DRIVEMEND_VERSION "\n";
    return 0;
  }

  // Without a display Qt would abort with pages of its own text.
  const auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("QT_QPA_PLATFORM")) {
    std::cerr << "drivemend: no display to show the window on (DISPLAY is not set); drivemend-cli works without one\n";
    return 1;
  }

  // Qt takes its own options; anything left over is a mistake, found
  // before anything is made on disk.
  int qtArgc = static_cast<int>(options.rest.size()) - 1;
  QApplication app(qtArgc, options.rest.data());
  if (qtArgc > 1) return failUsage(std::string("unknown option: ") + options.rest[1]);

  // A fresh infected sample drive, mapped as E: in place of any table, and
  // gone again when the program ends.
  std::optional<DemoFolder> demoFolder;
  if (options.demo) {
    std::string error;
    const std::string table = drivemend::demo::makeFreshDemo(error);
    if (table.empty()) return fail("cannot make the demo drive: " + error);
    demoFolder.emplace(table.substr(2, table.find(',') - 2));
    std::cerr << "drivemend: demo drive " << demoFolder->path.string() << " mapped as E:\n";
    options.drives = table;
  }

  drivemend::PlatformOptions platformOptions;
  platformOptions.driveTable = options.drives;
  platformOptions.home = options.home;
  platformOptions.argv0 = argv[0];
  auto made = drivemend::HostPlatform::create(platformOptions);
  if (!made) return fail(made.error);
  drivemend::Platform services = made.platform->platform();
  // The demo's virus file is on the list, unless the user keeps a list.
  if (options.demo) (void)drivemend::demo::writeDemoVirusListIfMissing(services.fs, services.env);

  QApplication::setStyle("Fusion");
  QApplication::setWindowIcon(drivemend::gui_qt::windowIcon());

  drivemend::gui_qt::QtHost host;
  drivemend::app::JournaledWindow journaled(services, host, [](const std::string& problem, drivemend::ErrorCode code) {
    std::cerr << "drivemend: " << problem << " (error " << drivemend::errorNumber(code) << ")\n";
  });
  drivemend::ui::frmMain& form = journaled.form();
  if (language) form.setLanguage(*language);
  form.Form_Load();
  if (host.ended()) return 0;

  drivemend::gui_qt::MainWindow window(form);
  host.setMainWindow(&window);
  // Asks nothing unless the user turned it on in the menu.
  drivemend::ui::ArrivalOffer offer(form, host);
  drivemend::gui_qt::ArrivalWatch arrivals(offer, window, platformOptions.mountInfoPath);
  drivemend::gui_qt::installSafetyMenu(window, services, journaled.journal(), host, &offer);
  window.show();
  if (host.ended()) return 0;
  return QApplication::exec();
}
