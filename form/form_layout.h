// The three layouts of the main form (single, double, triple reduction) as
// data: which gears' groups are shown, and which gear labels and list
// column headings each layout shows. The configuration selector applies
// them; nothing else in the form changes with the layout.
#pragma once

#include "res/resource_ids.h"
#include "solver/gear_train.h"

#include <array>

namespace tervane {

enum class FormLayout { Single = 0, Double = 1, Triple = 2 };

constexpr FormLayout LayoutOf(GearTrainConfig config) {
    switch (GearCount(config)) {
    case 2:
        return FormLayout::Single;
    case 4:
        return FormLayout::Double;
    default:
        return FormLayout::Triple;
    }
}

// A gear's group (its minimum, maximum and profile fields and its spin) is
// shown and enabled when the layout's configurations vary the gear: N1 and
// N2 always, N3 and N4 from a double reduction on, N5 and N6 in a triple.
constexpr bool IsGearShown(FormLayout layout, int gear) {
    constexpr int kShownGears[] = {2, 4, 6};
    return gear < kShownGears[static_cast<int>(layout)];
}

// Gear labels and the list's further column headings: shown in single,
// double, triple.
struct LabelLayout {
    int id;
    std::array<bool, 3> shown;

    constexpr bool ShownIn(FormLayout layout) const { return shown[static_cast<int>(layout)]; }
};

inline constexpr std::array<LabelLayout, 13> kLabelLayouts{{
    {IDC_LABEL_N2_OUTPUT, {true, false, false}},
    {IDC_LABEL_N2, {false, true, true}},
    {IDC_LABEL_N3, {false, true, true}},
    {IDC_LABEL_FIRST_COMPOUND, {false, true, true}},
    {IDC_LABEL_N4_OUTPUT, {false, true, false}},
    {IDC_LABEL_N4, {false, false, true}},
    {IDC_LABEL_N5, {false, false, true}},
    {IDC_LABEL_SECOND_COMPOUND, {false, false, true}},
    {IDC_LABEL_N6_OUTPUT, {false, false, true}},
    {IDC_HEADING_N3, {false, true, true}},
    {IDC_HEADING_N4, {false, true, true}},
    {IDC_HEADING_N5, {false, false, true}},
    {IDC_HEADING_N6, {false, false, true}},
}};

// The minimums a layout resets when it is chosen: the gears a single or a
// double reduction holds fixed get this minimum, so that they cancel in
// pairs in the reduction.
inline constexpr int kHeldGearMinimum = 20;
constexpr bool IsMinimumReset(FormLayout layout, int gear) {
    switch (layout) {
    case FormLayout::Single:
        return gear >= 2;
    case FormLayout::Double:
        return gear >= 4;
    case FormLayout::Triple:
        return false;
    }
    return false;
}

}  // namespace tervane
