#pragma once

#include <QColor>
#include <QLineEdit>

namespace tervane {

namespace edit_colours {
inline constexpr QRgb kBlack = 0xFF000000;
inline constexpr QRgb kWhite = 0xFFFFFFFF;
inline constexpr QRgb kYellow = 0xFFFFFF00;
inline constexpr QRgb kGreen = 0xFF00FF00;
inline constexpr QRgb kBlue = 0xFF0000FF;
inline constexpr QRgb kSilver = 0xFFC0C0C0;
}  // namespace edit_colours

// The form's tooth-count fields are coloured by role: minimums black on
// white, maximums white on black, profile fields by gear pair. Each role is a
// class of its own, so that a form can create exactly the class a field
// needs; the classes differ only in the two colours they hand to this base.
//
// The colours go into the widget's own palette for every colour group, so a
// read-only, disabled or unfocused field looks exactly like an editable one,
// and a parent's palette cannot override them.
class CColouredEdit : public QLineEdit {
    Q_OBJECT

public:
    QColor TextColor() const { return m_textColor; }
    QColor BackgroundColor() const { return m_backgroundColor; }

protected:
    CColouredEdit(QRgb text, QRgb background, QWidget* parent);

private:
    QColor m_textColor;
    QColor m_backgroundColor;
};

// Maximum of N1 and N6, and the maximum legend.
class COuterMaxEdit final : public CColouredEdit {
    Q_OBJECT

public:
    explicit COuterMaxEdit(QWidget* parent = nullptr)
        : CColouredEdit(edit_colours::kWhite, edit_colours::kBlack, parent) {}
};

// Maximum of N2 and N3.
class CFirstCompoundMaxEdit final : public CColouredEdit {
    Q_OBJECT

public:
    explicit CFirstCompoundMaxEdit(QWidget* parent = nullptr)
        : CColouredEdit(edit_colours::kWhite, edit_colours::kBlack, parent) {}
};

// Maximum of N4 and N5.
class CSecondCompoundMaxEdit final : public CColouredEdit {
    Q_OBJECT

public:
    explicit CSecondCompoundMaxEdit(QWidget* parent = nullptr)
        : CColouredEdit(edit_colours::kWhite, edit_colours::kBlack, parent) {}
};

// Minimum of N1 and N6, and the minimum legend.
class COuterMinEdit final : public CColouredEdit {
    Q_OBJECT

public:
    explicit COuterMinEdit(QWidget* parent = nullptr)
        : CColouredEdit(edit_colours::kBlack, edit_colours::kWhite, parent) {}
};

// Minimum of N2 and N3.
class CFirstCompoundMinEdit final : public CColouredEdit {
    Q_OBJECT

public:
    explicit CFirstCompoundMinEdit(QWidget* parent = nullptr)
        : CColouredEdit(edit_colours::kBlack, edit_colours::kWhite, parent) {}
};

// Minimum of N4 and N5.
class CSecondCompoundMinEdit final : public CColouredEdit {
    Q_OBJECT

public:
    explicit CSecondCompoundMinEdit(QWidget* parent = nullptr)
        : CColouredEdit(edit_colours::kBlack, edit_colours::kWhite, parent) {}
};

// Profile of the pinion N1.
class CPinionEdit final : public CColouredEdit {
    Q_OBJECT

public:
    explicit CPinionEdit(QWidget* parent = nullptr)
        : CColouredEdit(edit_colours::kBlack, edit_colours::kYellow, parent) {}
};

// Profile of N2 and N3.
class CFirstCompoundEdit final : public CColouredEdit {
    Q_OBJECT

public:
    explicit CFirstCompoundEdit(QWidget* parent = nullptr)
        : CColouredEdit(edit_colours::kBlack, edit_colours::kGreen, parent) {}
};

// Profile of N4 and N5.
class CSecondCompoundEdit final : public CColouredEdit {
    Q_OBJECT

public:
    explicit CSecondCompoundEdit(QWidget* parent = nullptr)
        : CColouredEdit(edit_colours::kWhite, edit_colours::kBlue, parent) {}
};

// Profile of the output gear N6.
class COutputGearEdit final : public CColouredEdit {
    Q_OBJECT

public:
    explicit COutputGearEdit(QWidget* parent = nullptr)
        : CColouredEdit(edit_colours::kBlack, edit_colours::kSilver, parent) {}
};

}  // namespace tervane
