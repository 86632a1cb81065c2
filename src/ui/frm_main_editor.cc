// The virus list editor of maintainer mode, its access prompt, and the file
// list's double-click that adds a file to the list.

#include "drivemend/core/number_text.h"
#include "drivemend/core/virus_list_sort.h"
#include "drivemend/ui/frm_main.h"

namespace drivemend::ui {

namespace {
constexpr const char* kOpenCaption = "Add Files: Virus Name";
constexpr const char* kCloseCaption = "Close";
constexpr int kEditorShift = 1480;
}  // namespace

void frmMain::placeRightEdge() {
  Image5.setLeft(width() - Image5.width());
  Label2.setLeft(width() - Label2.width());
}

void frmMain::Command3_Click() {
  if (Command3.caption() != kCloseCaption) {
    m_form2 = std::make_unique<Form2>();
    m_form2->setLeft(left() + 3200);
    m_form2->setTop(top() + 2500);
    m_form2->onCodeEntered = [this](const std::string& typed) { return codeEntered(typed); };
    m_host.showModal(*m_form2);
    // The next prompt starts with an empty field.
    m_form2.reset();
  } else {
    Command3.setCaption(kOpenCaption);
    setWidth(kNormalWidth);
    List4.setVisible(false);
    List5.setVisible(false);
    Check7.setValue(0);
    setLeft(left() + kEditorShift);
  }
  placeRightEdge();
}

// The prompt's OK (and Enter). A wrong code shows nothing and keeps the
// prompt open with its text.
bool frmMain::codeEntered(const std::string& typed) {
  const bool open = m_accessCode && m_accessCode(typed);
  if (open) {
    VirusList list = virusList();
    sortVirusList(list);
    setVirusList(list);
    Command3.setCaption(kCloseCaption);
    setLeft(left() - kEditorShift);
    Check7.setValue(0);
    List4.setVisible(true);
    List5.setVisible(true);
    setWidth(kWideWidth);
    Image7.setHeight(height());
    Image7.setWidth(width());
    Image5.setHeight(height());
    if (m_form2) m_form2->unload();
  }
  placeRightEdge();
  return open;
}

void frmMain::List4_Click() {
  const int index = List4.listIndex();
  (void)List5.setListIndex(index < List5.listCount() ? index : -1);
  Text4.setText(List4.text());
  Text5.setText(List5.item(index).valueOr(""));
  Label13.setCaption(std::to_string(index));
}

void frmMain::List5_MouseDown() {
  (void)List4.setListIndex(List5.listIndex() < List4.listCount() ? List5.listIndex() : -1);
}

void frmMain::List5_Scroll() { (void)List4.setTopIndex(List5.topIndex()); }

void frmMain::Command4_Click() {
  const int index = List4.listIndex();
  if (index == -1) {
    m_host.messageBox(" Please select a File", msgbox::OkOnly, "Error");
    return;
  }
  const int answer =
      m_host.messageBox(" Are you sure delete (" + List4.text() + ") File.", msgbox::YesNo, " Delete File");
  if (answer != msgbox::Yes) return;
  (void)List4.removeItem(index);
  (void)List5.removeItem(index);
  (void)List4.setListIndex(-1);
  (void)List5.setListIndex(-1);
}

void frmMain::Command5_Click() {
  if (Label13.caption().empty()) return;
  const int answer =
      m_host.messageBox(" Are you sure Rename (" + List4.text() + ") File.", msgbox::YesNo, " Rename File");
  if (answer != msgbox::Yes) return;
  // The remembered index can be stale: after a removal it names the entry
  // that moved into its place (or none), after a search that found nothing
  // it is -1. Only the entry still selected, the one the confirmation
  // named, is rewritten; never another one, never past the list.
  const double remembered = readNumber(Label13.caption());
  if (remembered < 0 || remembered >= List4.listCount() || remembered >= List5.listCount()) return;
  const int index = static_cast<int>(remembered);
  if (List4.listIndex() != index) return;
  const std::string size = numberText(readNumber(Text5.text()), m_platform.env.decimalSeparator());
  (void)List4.setItem(index, Text4.text());
  (void)List5.setItem(index, size);
}

// Each step runs whatever became of the one before it.
void frmMain::File1_DblClick() {
  if (File1.listIndex() == -1) {
    m_host.messageBox(" File is Found can not Add the File Name", msgbox::OkOnly, "Add The File");
    return;
  }
  const std::string folder = File1.path();
  const std::string name = File1.fileName();
  if (auto length = m_platform.fs.fileLength(folder + "\\" + name)) {
    Bite1.setCaption(std::to_string(*length));
    Bite1.setCaption(kilobyteText(Bite1.caption(), m_platform.env.decimalSeparator()));
  }
  Text1.setText("");
  Text3.setText(name);
  Text1.setText(folder.size() == 3 ? folder + name : folder + "\\" + name);
  if (width() > kNormalWidth && List4.listCount() < VirusList::kMaxEntries) {
    List4.addItem(name);
    List5.addItem(Bite1.caption());
  }
}

}  // namespace drivemend::ui
