#include "widgets/coloured_edits.h"

#include <QPalette>

namespace tervane {

CColouredEdit::CColouredEdit(QRgb text, QRgb background, QWidget* parent)
    : QLineEdit(parent), m_textColor(text), m_backgroundColor(background) {
    // Styles paint read-only and disabled fields from the Inactive and
    // Disabled groups, some from Window instead of Base: set them all.
    QPalette colours = palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::Base, m_backgroundColor);
        colours.setColor(group, QPalette::Window, m_backgroundColor);
        colours.setColor(group, QPalette::Text, m_textColor);
        colours.setColor(group, QPalette::WindowText, m_textColor);
    }
    setPalette(colours);
}

}  // namespace tervane
