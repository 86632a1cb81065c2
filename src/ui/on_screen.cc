/*
 * Converts a form's position between twips and pixels, and picks a dialog's look from the form's
 * dynamic type.
 */
#include "drivemend/ui/on_screen.h"

#include "drivemend/ui/form2.h"
#include "drivemend/ui/form3.h"

namespace drivemend::ui {

PixelPoint placeOnScreen(const Form& form, const Scale& scale) { return {scale.x(form.left()), scale.y(form.top())}; }

void followMove(Form& form, const Scale& scale, PixelPoint at) {
  // Compared in pixels, so a twip position that already falls on this pixel is not overwritten by
  // the conversion back.
  if (scale.x(form.left()) != at.x) form.setLeft(scale.twipsX(at.x));
  if (scale.y(form.top()) != at.y) form.setTop(scale.twipsY(at.y));
}

DialogLook dialogLook(const Form& form) {
  DialogLook look;
  if (dynamic_cast<const Form2*>(&form)) {
    look.closeBox = false;
    look.centred = false;
  } else if (dynamic_cast<const Form3*>(&form)) {
    look.renamedFoldersIcon = true;
  }
  return look;
}

}  // namespace drivemend::ui
