#include "drivemend/ui/form3.h"

namespace drivemend::ui {

Form3::Form3(Platform& platform, Language language)
    : Form("Form3"),
      UniLabel1("UniLabel1", std::string(text(Text::RenamedHeader, language))),
      List1("List1"),
      List2("List2"),
      m_platform(platform) {
  setCaption(std::string(text(Text::RenamedTitle, language)));
  // Laid out as the language reads: the header from its edge, the old
  // paths on the side a reader starts from.
  setRightToLeft(readsRightToLeft(language));
  setGeometry({0, 0, 8340, 3810});
  setColors(Color::fromRgb(0xFF0000), Color::none());
  const Font tahoma{"Tahoma", 9.75, true, Charset::Arabic};
  add(UniLabel1).setGeometry({0, 30, 8415, 375});
  UniLabel1.setColors(Color::fromRgb(0xFF0000), Color::fromRgb(0xFFFFFF));
  UniLabel1.setFont(Font{"Microsoft Sans Serif", 9.75, false, Charset::Arabic});
  add(List1).setGeometry({15, 360, 4095, 3420});
  add(List2).setGeometry({4080, 360, 4215, 3420});
  for (ListBox* list : {&List1, &List2}) {
    list->setColors(Color::systemWindow(), Color::fromRgb(0xC00000));
    list->setFont(tahoma);
  }
  List1.onClick = [this] { List1_Click(); };
  List2.onClick = [this] { List2_Click(); };
  List1.onDblClick = [this] { List1_DblClick(); };
  List2.onDblClick = [this] { List2_DblClick(); };
}

// Keeps both lists on the same row. A row the other list lacks (the single
// item fix lists old paths only) leaves that list's selection alone.
void Form3::List1_Click() { (void)List2.setListIndex(List1.listIndex()); }
void Form3::List2_Click() { (void)List1.setListIndex(List2.listIndex()); }

void Form3::List1_DblClick() { openRow(List1.listIndex()); }
void Form3::List2_DblClick() { openRow(List2.listIndex()); }

void Form3::openRow(int index) {
  // Something still answers to the old path as a normal file: leave it.
  if (!m_platform.fs.findFirst(List1.text(), lookup::Normal).empty()) return;
  // No new path for that row (or none selected): nothing to open.
  auto newPath = List2.item(index);
  if (!newPath) return;
  (void)m_platform.shell.start("Explorer.exe " + *newPath);
}

}  // namespace drivemend::ui
