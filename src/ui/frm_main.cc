#include "drivemend/ui/frm_main.h"

#include "drivemend/core/virus_list.h"
#include "drivemend/ui/artwork.h"
#include "drivemend/ui/view_text.h"

namespace drivemend::ui {

namespace {

constexpr std::uint32_t kBody = 0x307461;
constexpr std::uint32_t kListBack = 0xE1FFA4;

Font windowFont() { return Font{"Microsoft Sans Serif", 8.25, false, Charset::Arabic}; }
Font msSans(double points = 8.25, bool bold = false) { return Font{"MS Sans Serif", points, bold, Charset::Arabic}; }

// Returns the control it was given, so the call can sit inside add(): in add(style(Label1, ...))
// the label has its geometry, colours and font before it joins the form.
template <typename C>
C& style(C& c, Geometry g, Color back, Color fore, Font font) {
  c.setGeometry(g);
  c.setColors(back, fore);
  c.setFont(std::move(font));
  return c;
}

}  // namespace

frmMain::frmMain(Platform& platform, Host& host, AccessCodeCheck accessCode)
    : Form("frmMain"),
      Image7("Image7", "skin", true),
      Image5("Image5", "skin-right"),
      Image8("Image8", "", true),
      Label1("Label1", ""),
      Label17("Label17", "-"),
      Label2("Label2", "X"),
      Label15("Label15", ""),
      Check2("Check2", "System"),
      Check3("Check3", "Hidden"),
      Check1("Check1", "Read Only"),
      Check4("Check4", "Archive"),
      Check5("Check5", "Delete File Shortcut", 1),
      Check6("Check6", "Open Drive At Complete Scan"),
      Text1("Text1", ""),
      Label7("Label7", "OP", &platform.env.codePage()),
      Command2("Command2", "One File"),
      Command1("Command1", "Scan"),
      Picture2("Picture2"),
      Label3("Label3", "        Drive"),
      Label4("Label4", " Size"),
      Label5("Label5", " Folders"),
      Label6("Label6", " Files        Size:"),
      Bite1("Bite1", "0.00 MB", &platform.env.codePage()),
      List2("List2", &platform.env.codePage()),
      Picture4("Picture4"),
      List3("List3", &platform.env.codePage()),
      Picture1("Picture1"),
      Image1("Image1", "drive-hdd"),
      Image2("Image2", "drive-cd"),
      Image3("Image3", "drive-removable"),
      Image4("Image4", ""),
      File1("File1", platform.fs),
      List1("List1"),
      Picture3("Picture3", ""),
      Image6("Image6", "banner", true),
      Label18("Label18", "V 1.7"),
      Label9("Label9", "No.:"),
      Label8("Label8", "0 Files", &platform.env.codePage()),
      Command3("Command3", "Add Files: Virus Name"),
      Label10("Label10", " Error Scan :"),
      Label14("Label14", "0", &platform.env.codePage()),
      Label12("Label12", "Virus:"),
      Label11("Label11", "", &platform.env.codePage()),
      List4("List4", &platform.env.codePage()),
      List5("List5", &platform.env.codePage()),
      Command5("Command5", "ReName"),
      Command4("Command4", "Remove"),
      Check7("Check7", "Do Not Save"),
      Text4("Text4", "", &platform.env.codePage()),
      Text5("Text5", "", &platform.env.codePage()),
      Label13("Label13", "", &platform.env.codePage()),
      Text2("Text2", "Text2", &platform.env.codePage()),
      Text3("Text3", "", &platform.env.codePage()),
      Label16("Label16", "", &platform.env.codePage()),
      Drive1("Drive1", platform.volumes, platform.fs),
      Timer1("Timer1", 0),
      Timer2("Timer2", 1000),
      Timer10("Timer10", 0),
      m_platform(platform),
      m_host(host),
      m_accessCode(std::move(accessCode)) {
  for (int i = 0; i < 24; ++i) Im[i] = std::make_unique<Picture>("Im(" + std::to_string(i) + ")");
  placeControls();
  wireEvents();
  setLanguage(loadLanguage(platform.fs, platform.env));
}

frmMain::~frmMain() = default;

void frmMain::setLanguage(Language language) {
  m_language = language;
  Label1.setCaption(text(Text::Title, language));
  // Start-up copies the title into the caption; a later change does too.
  if (!caption().empty()) setCaption(Label1.caption());
  List1.setToolTip(std::string(text(Text::FolderListHint, language)));
  Picture3.setPicture(pleaseWaitPicture(language));
  m_host.setRightToLeft(readsRightToLeft(language));
}

Status frmMain::chooseLanguage(Language language) {
  setLanguage(language);
  return storeLanguage(m_platform.fs, m_platform.env, language);
}

void frmMain::placeControls() {
  setGeometry({0, 0, kWideWidth, kHeight});
  setColors(Color::fromRgb(kBody), Color::none());
  setFont(windowFont());

  const Color none = Color::none();
  const Color white = Color::fromRgb(0xFFFFFF);
  const Color blue = Color::fromRgb(0x0000FF);
  const Color body = Color::fromRgb(kBody);
  const Color listBack = Color::fromRgb(kListBack);

  add(Image7).setGeometry({0, 0, 2265, 525});
  add(Image5).setGeometry({9030, 0, 120, 7245});
  add(Image8).setGeometry({60, 30, 255, 255});
  add(style(Label1, {-720, 30, 9615, 255}, none, Color::fromRgb(0x00FFFF), windowFont()));
  Label1.setAlignment(Align::Center);
  Label1.setTransparent(true);
  add(style(Label17, {8640, 30, 225, 195}, blue, white, Font{"Microsoft Sans Serif", 9.75, true, Charset::Arabic}));
  Label17.setAlignment(Align::Center);
  add(style(Label2, {8880, 30, 225, 195}, blue, white, msSans(8.25, true)));
  Label2.setAlignment(Align::Center);
  add(style(Label15, {120, 720, 975, 315}, body, Color::systemWindowText(), windowFont()));
  add(style(Check2, {240, 720, 1275, 315}, body, white, msSans()));
  add(style(Check3, {1200, 720, 1275, 315}, body, white, msSans()));
  add(style(Check1, {2160, 720, 1515, 315}, body, white, msSans()));
  add(style(Check4, {3360, 720, 1275, 315}, body, white, msSans()));
  add(style(Check5, {4440, 720, 2175, 315}, body, white, msSans()));
  add(style(Check6, {6360, 720, 2670, 315}, body, white, msSans()));
  add(Text1).setGeometry({120, 1200, 6015, 255});
  add(style(Label7, {6240, 1170, 375, 375}, none, Color::fromRgb(0xFFFF00),
            Font{std::string(kSymbolFont), 20.25, false, Charset::Symbol}));
  Label7.setAlignment(Align::Center);
  Label7.setTransparent(true);
  add(style(Command2, {6720, 1200, 975, 315}, none, none, msSans()));
  add(style(Command1, {7800, 1200, 1215, 315}, none, none, msSans(9.75, true)));
  add(style(Picture2, {120, 1560, 8895, 4785}, Color::fromRgb(0xFF0000), none, windowFont()));

  // The columns inside the panel; positions are relative to it.
  for (Label* header : {&Label3, &Label4, &Label5, &Label6}) header->setBorderStyle(1);
  add(style(Label3, {0, 0, 2055, 255}, none, none, msSans()), &Picture2);
  add(style(Label4, {2040, 0, 1335, 255}, none, none, msSans()), &Picture2);
  add(style(Label5, {3360, 0, 3135, 255}, none, none, msSans()), &Picture2);
  add(style(Label6, {6480, 0, 2415, 255}, none, none, msSans()), &Picture2);
  add(style(Bite1, {7590, 30, 1335, 255}, none, Color::fromRgb(0xC00000), msSans()), &Picture2);
  Bite1.setTransparent(true);
  add(style(List2, {0, 240, 2055, 4545}, listBack, none, msSans()), &Picture2);
  add(style(Picture4, {2040, 240, 1335, 4575}, Color::systemWindow(), none, windowFont()), &Picture2);
  Picture4.setEnabled(false);
  add(style(List3, {0, 0, 1335, 4545}, listBack, none, msSans()), &Picture4);
  add(style(Picture1, {30, 270, 330, 4515}, listBack, none, windowFont()), &Picture2);
  for (int i = 0; i < 24; ++i) add(*Im[i], &Picture1).setGeometry({0, 195 * i, 330, 195});
  add(Image1, &Picture1).setGeometry({1440, 2760, 330, 195});
  add(Image2, &Picture1).setGeometry({720, 2760, 330, 195});
  add(Image3, &Picture1).setGeometry({360, 2760, 330, 195});
  add(Image4, &Picture1).setGeometry({1080, 2760, 330, 195});
  add(style(File1, {6480, 240, 2415, 4575}, none, none, msSans()), &Picture2);

  add(List1).setGeometry({3480, 1800, 3135, 4545});
  add(style(Picture3, {4080, 3000, 2355, 630}, Color::systemWindow(), none, windowFont()));
  Picture3.setVisible(false);
  add(Image6).setGeometry({180, 6375, 8790, 390});
  add(style(Label18, {4320, 6450, 375, 255}, none, Color::systemWindowText(), windowFont()));
  add(style(Label9, {240, 6900, 375, 255}, none, Color::systemWindowText(), msSans()));
  add(style(Label8, {600, 6900, 2415, 255}, none, Color::fromRgb(0x000000), msSans()));
  for (Label* l : {&Label18, &Label9, &Label8}) l->setTransparent(true);
  add(style(Command3, {3480, 6885, 1935, 255}, none, none, msSans()));
  Command3.setVisible(false);
  add(style(Label10, {5520, 6885, 1965, 255}, Color::fromRgb(0xC00000), white, msSans(9.75, true)));
  add(style(Label14, {6840, 6930, 540, 195}, none, white, windowFont()));
  Label14.setAlignment(Align::Center);
  Label14.setTransparent(true);
  add(style(Label12, {7470, 6885, 855, 255}, Color::fromRgb(0x000000), Color::fromRgb(0xFF0000), msSans(9.75, true)));
  add(style(Label11, {8310, 6885, 735, 255}, Color::fromRgb(0x000000), Color::fromRgb(0xFF0000), msSans(9.75, true)));
  Label12.setAlignment(Align::Center);
  Label11.setAlignment(Align::Center);
  add(style(List4, {9150, 720, 2055, 5715}, none, none, msSans()));
  add(style(List5, {10920, 720, 1035, 5715}, none, none, msSans()));
  add(style(Command5, {9180, 6480, 765, 315}, none, none, msSans()));
  add(style(Command4, {9960, 6480, 735, 315}, none, none, msSans()));
  add(style(Check7, {10680, 6480, 1275, 315}, Color::fromRgb(0x9BBEC6), none, msSans()));
  add(style(Text4, {9150, 6855, 1815, 285}, none, none, msSans()));
  add(style(Text5, {11040, 6840, 975, 315}, none, none, msSans()));
  add(style(Label13, {11520, 6480, 375, 255}, none, none, msSans()));
  Label13.setVisible(false);
  add(style(Text2, {2760, 4080, 2055, 375}, none, none, msSans()));
  Text2.setVisible(false);
  add(style(Text3, {1680, 360, 975, 285}, none, none, msSans()));
  Text3.setVisible(false);
  add(style(Label16, {2880, 360, 3015, 255}, none, none, windowFont()));
  Label16.setBorderStyle(1);
  Label16.setVisible(false);
  add(style(Drive1, {1800, 5400, 2775, 315}, none, none, windowFont()));
  Drive1.setVisible(false);
  for (Timer* t : {&Timer1, &Timer2, &Timer10}) {
    add(*t);
    t->setVisible(false);
  }
}

// Handlers also run for changes made by code, not just by the user, so a setter called inside one
// handler can start another before it returns.
void frmMain::wireEvents() {
  Label1.onMouseMove = [this] { Label1_MouseMove(); };
  Image7.onMouseMove = [this] { Image7_MouseMove(); };
  Label17.onMouseMove = [this] { Label17_MouseMove(); };
  Label2.onMouseMove = [this] { Label2_MouseMove(); };
  Label17.onClick = [this] { Label17_Click(); };
  Label2.onClick = [this] { Label2_Click(); };
  Timer1.onTimer = [this] { Timer1_Timer(); };
  Timer2.onTimer = [this] { Timer2_Timer(); };
  Timer10.onTimer = [this] { Timer10_Timer(); };
  List2.onClick = [this] { List2_Click(); };
  List2.onDblClick = [this] { List2_DblClick(); };
  List2.onMouseDown = [this] { List2_MouseDown(); };
  List2.onMouseMove = [this] { List2_MouseMove(); };
  List2.onMouseUp = [this] { List2_MouseUp(); };
  List1.onClick = [this] { List1_Click(); };
  List1.onDblClick = [this] { List1_DblClick(); };
  File1.onClick = [this] { File1_Click(); };
  File1.onDblClick = [this] { File1_DblClick(); };
  Command1.onClick = [this] { Command1_Click(); };
  Command2.onClick = [this] { Command2_Click(); };
  // setText() stays silent when the text is the same. File1_Click() therefore empties Text1 before
  // writing the path, so that choosing the same file again still runs Text1_Change().
  Text1.onChange = [this] { Text1_Change(); };
  Label16.onChange = [this] { Label16_Change(); };
  Label8.onChange = [this] { Label8_Change(); };
  Command3.onClick = [this] { Command3_Click(); };
  Command4.onClick = [this] { Command4_Click(); };
  Command5.onClick = [this] { Command5_Click(); };
  List4.onClick = [this] { List4_Click(); };
  // List4 and List5 are two columns of one table, so List5's mouse and scroll events are passed on
  // to List4 to keep the rows level.
  List5.onMouseDown = [this] { List5_MouseDown(); };
  List5.onScroll = [this] { List5_Scroll(); };
}

Form3& frmMain::form3() {
  if (!m_form3) m_form3 = std::make_unique<Form3>(m_platform, m_language);
  return *m_form3;
}

// Does nothing while the form is on screen, because showModal() is still working with that object.
void frmMain::unloadForm3() {
  if (!m_form3Shown) m_form3.reset();
}

// A nested call returns at once instead of showing the same form twice. The flag has to drop
// before unloadForm3(), or the form would be kept; after the reset, the next form3() call builds a
// fresh one.
void frmMain::showForm3() {
  if (m_form3Shown) return;
  m_form3Shown = true;
  m_host.showModal(form3());
  m_form3Shown = false;
  unloadForm3();
}

VirusList frmMain::virusList() const {
  VirusList list;
  // Rows are paired by index, so the shorter column sets the length: 5 names and 4 sizes give 4
  // entries, and the fifth name is left out.
  const int n = std::min(List4.listCount(), List5.listCount());
  for (int i = 0; i < n; ++i) list.append(List4.items()[i], List5.items()[i]);
  return list;
}

// Takes the columns out of the list instead of copying them, so the caller must not count on its
// contents afterwards. A named list passed without std::move selects the copying overload below.
void frmMain::setVirusList(VirusList&& list) {
  std::vector<std::string> names;
  std::vector<std::string> sizes;
  std::move(list).moveColumns(names, sizes);
  List4.setItems(std::move(names));
  List5.setItems(std::move(sizes));
}

void frmMain::setVirusList(const VirusList& list) {
  List4.setItems(list.names());
  List5.setItems(list.sizes());
}

// Adds up Windows file attribute bits: System and Hidden ticked give 4 + 2 = 6. With nothing
// ticked the result is 32, the same as Archive alone, so callers never receive 0.
int frmMain::AttributeMask() const {
  int mask = 0;
  if (Check2.ticked()) mask += 4;
  if (Check3.ticked()) mask += 2;
  if (Check1.ticked()) mask += 1;
  if (Check4.ticked()) mask += 32;
  return mask == 0 ? 32 : mask;
}

// Gives text the form a code page control would hold. Timer2_Timer() needs this to compare a fresh
// drive signature with the one kept in Text2.
std::string frmMain::render(const std::string& text) const { return m_platform.env.codePage().render(text); }

// The flag is set before anything else, so a repeated or nested call returns at once and the host
// is told a single time.
void frmMain::endProgram() {
  if (m_ended) return;
  m_ended = true;
  // Ending stops every timer of the program.
  Timer1.setInterval(0);
  Timer2.setInterval(0);
  Timer10.setInterval(0);
  m_host.endProgram();
}

}  // namespace drivemend::ui
