#include "drivemend/gui_win32/picture_box_view.h"

#include "drivemend/gui_win32/artwork.h"
#include "drivemend/gui_win32/look.h"

namespace drivemend::gui_win32 {

PictureBoxView::PictureBoxView(ui::Picture& picture, const ViewContext& context, HWND parent)
    : WindowedView(picture, context), m_picture(picture), m_surface(picture) {
  m_surface.createChild(parent, {0, 0, 0, 0}, context.rightToLeft);
  adopt(m_surface.hwnd());
  refresh();
}

void PictureBoxView::apply(ui::Change what) {
  applyWindow(what);
  if (what == ui::Change::Style) m_surface.setBackground(colorFor(m_picture.backColor(), GetSysColor(COLOR_BTNFACE)));
  if (what == ui::Change::Picture && hwnd()) InvalidateRect(hwnd(), nullptr, FALSE);
}

void PictureBoxView::BoxSurface::paintBackground(HDC dc, const RECT& client) {
  Surface::paintBackground(dc, client);
  drawPicture(dc, picture(m_picture.picture()), client, m_picture.stretch());
}

void PictureBoxView::BoxSurface::bareMouseMove() {
  if (m_picture.onMouseMove) m_picture.onMouseMove();
}

}  // namespace drivemend::gui_win32
