#pragma once
// The renamed-folders window: old paths on one side, the new paths the
// folders were moved to on the other, row by row.

#include "drivemend/platform/platform.h"
#include "drivemend/ui/form.h"
#include "drivemend/ui/list_box.h"
#include "drivemend/ui/texts.h"

namespace drivemend::ui {

class Form3 : public Form {
 public:
  explicit Form3(Platform& platform, Language language = kDefaultLanguage);

  Label UniLabel1;  // the header across both lists
  ListBox List1;  // old paths
  ListBox List2;  // new paths

  void List1_Click();
  void List2_Click();
  void List1_DblClick();
  void List2_DblClick();

 private:
  void openRow(int index);
  Platform& m_platform;
};

}  // namespace drivemend::ui
