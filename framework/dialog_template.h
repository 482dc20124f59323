// Dialog templates as data: the font, size, caption and styles of a dialog or
// form, and per control its id, kind, text, rectangle and style flags, all
// in dialog units. Templates live as JSON in the resource bundle
// (":/templates/dialog_<id>.json"); ControlHost turns one into widgets.
//
// JSON shape (every key but "controls" optional):
//   { "id": 135, "font": { "face": "MS Sans Serif", "points": 8 },
//     "size": [203, 79], "caption": "...", "styles": ["caption", "sysmenu"],
//     "controls": [ { "id": 1, "kind": "button", "text": "OK",
//                     "rect": [8, 49, 183, 21], "styles": ["tabstop"],
//                     "items": ["..."] } ] }
// Kinds: static, groupbox, button, radio, edit, combo, listbox, icon, bitmap,
// progress, updown. Style names: see kStyleNames in dialog_template.cpp.
#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace tervane {

// Controls without an id of their own (labels, frames, pictures).
inline constexpr int kNoControlId = -1;

enum class ControlKind {
    Static,
    GroupBox,
    PushButton,
    RadioButton,
    Edit,
    ComboBox,
    ListBox,
    Icon,
    Bitmap,
    ProgressBar,
    UpDown,
};

// Control style flags. One set serves all kinds; each kind reads the flags
// that mean something to it.
enum ControlStyle : std::uint32_t {
    StyleNone = 0,
    StyleTabStop = 1u << 0,
    StyleGroup = 1u << 1,
    StyleHidden = 1u << 2,
    StyleDisabled = 1u << 3,
    // static text
    StyleAlignCenter = 1u << 4,
    StyleAlignRight = 1u << 5,
    StyleNoPrefix = 1u << 6,  // '&' is shown, not a mnemonic
    StyleNoWrap = 1u << 7,    // single line; default is word wrap
    // push button
    StyleDefault = 1u << 8,
    StyleOwnerDraw = 1u << 9,
    StyleModalFrame = 1u << 10,  // window edge of a modal frame (no effect here)
    // edit
    StyleReadOnly = 1u << 11,
    StyleNumber = 1u << 12,  // digits only from the keyboard
    StyleSunken = 1u << 13,  // client edge
    // combo box
    StyleDropDownList = 1u << 14,  // no edit field; default is a drop-down with edit
    StyleSort = 1u << 15,          // combo and list box
    StyleVScroll = 1u << 16,
    // list box
    StyleNotify = 1u << 17,
    StyleNoIntegralHeight = 1u << 18,
    StyleBorder = 1u << 19,
    // up-down
    StyleAlignLeft = 1u << 20,       // sits at the left edge of its buddy
    StyleAlignRightEdge = 1u << 21,  // sits at the right edge of its buddy
    StyleAutoBuddy = 1u << 22,       // buddy = the control before it
    StyleSetBuddyInt = 1u << 23,     // writes its position into the buddy
    StyleArrowKeys = 1u << 24,
    StyleWrap = 1u << 25,
};

// Dialog style flags.
enum DialogStyle : std::uint32_t {
    DialogStyleNone = 0,
    DialogStyleCaption = 1u << 0,
    DialogStyleSysMenu = 1u << 1,  // close box
    DialogStyleModalFrame = 1u << 2,
    DialogStyleThickFrame = 1u << 3,  // sizing border
    DialogStyleChild = 1u << 4,       // a form inside another window
};

struct ControlTemplate {
    int id = kNoControlId;
    ControlKind kind = ControlKind::Static;
    QString text;  // caption; for icon and bitmap the resource number
    QRect rect;    // dialog units
    std::uint32_t styles = StyleNone;
    QStringList items;  // initial list items of a combo box

    bool Has(std::uint32_t style) const { return (styles & style) != 0; }
};

struct DialogTemplate {
    int id = 0;
    QString fontFace = QStringLiteral("MS Sans Serif");
    int fontPoints = 8;
    QSize size;  // dialog units
    QString caption;
    std::uint32_t styles = DialogStyleNone;
    std::vector<ControlTemplate> controls;

    bool Has(std::uint32_t style) const { return (styles & style) != 0; }
    // First control with this id, or nullptr.
    const ControlTemplate* Find(int controlId) const;
};

// Parses the JSON form above. Returns nothing, and puts the reason into
// *error when given, if the text is not a valid template.
std::optional<DialogTemplate> ParseDialogTemplate(const QByteArray& json, QString* error = nullptr);

// Reads ":/templates/dialog_<id>.json" from the resource bundle.
std::optional<DialogTemplate> LoadDialogTemplate(int templateId, QString* error = nullptr);

}  // namespace tervane
