#pragma once
// The renamed-folders window: old paths on one side, the new paths the
// folders were moved to on the other, row by row.

#include "drivemend/platform/platform.h"
#include "drivemend/ui/form.h"
#include "drivemend/ui/list_box.h"

namespace drivemend::ui {

class Form3 : public Form {
 public:
  static constexpr const char* kTitle = "ههلّهكان";
  static constexpr const char* kHeader =
      "ئهو فۆلدهرانهى چاك بوونهوه بهلام ناوهكانم گۆريوه .               بۆكردنهوه 2 كليكى  لهسهر بكه";

  explicit Form3(Platform& platform);

  Label UniLabel1;  // the header across both lists (kHeader)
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
