#include "ui/ScaleAlphaButton.h"

void ScaleAlphaButton::OnPressChanged(bool down) {
  if (engine::Image* image = m_image.Get()) image->SetColor(down ? color : curColor);
}
