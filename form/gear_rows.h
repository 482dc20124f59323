// The six gears of the main form as one table: for each gear its minimum,
// maximum and profile fields, its up-down control, the coloured edit class
// of each field, and the tooltips of its range fields. Gear i is index i in
// this table and in every gear-indexed field of the view (N1 is index 0).
#pragma once

#include "res/resource_ids.h"
#include "solver/gear_train.h"
#include "widgets/coloured_edits.h"

#include <array>

class QWidget;

namespace tervane {

// Creates a field of one coloured edit class.
using ColouredEditMaker = CColouredEdit* (*)(QWidget* parent);

template <class T>
CColouredEdit* MakeColouredEdit(QWidget* parent) {
    return new T(parent);
}

struct GearRow {
    const char* name;  // "N1" ... "N6"
    int minimumId;
    int maximumId;
    int profileId;
    int spinId;
    ColouredEditMaker makeMinimum;
    ColouredEditMaker makeMaximum;
    ColouredEditMaker makeProfile;
    // The range fields of the top row (N1, N2, N5, N6) sit above the profile
    // row, those of N3 and N4 below it; their tips say which way to look.
    int minimumTipId;
    int maximumTipId;
};

inline constexpr std::array<GearRow, kGearSlots> kGearRows{{
    {"N1", IDC_MIN_N1, IDC_MAX_N1, IDC_PROFILE_N1, IDC_SPIN_N1, &MakeColouredEdit<COuterMinEdit>,
     &MakeColouredEdit<COuterMaxEdit>, &MakeColouredEdit<CPinionEdit>, IDS_MIN_BELOW_TIP,
     IDS_MAX_BELOW_TIP},
    {"N2", IDC_MIN_N2, IDC_MAX_N2, IDC_PROFILE_N2, IDC_SPIN_N2,
     &MakeColouredEdit<CFirstCompoundMinEdit>, &MakeColouredEdit<CFirstCompoundMaxEdit>,
     &MakeColouredEdit<CFirstCompoundEdit>, IDS_MIN_BELOW_TIP, IDS_MAX_BELOW_TIP},
    {"N3", IDC_MIN_N3, IDC_MAX_N3, IDC_PROFILE_N3, IDC_SPIN_N3,
     &MakeColouredEdit<CFirstCompoundMinEdit>, &MakeColouredEdit<CFirstCompoundMaxEdit>,
     &MakeColouredEdit<CFirstCompoundEdit>, IDS_MIN_ABOVE_TIP, IDS_MAX_ABOVE_TIP},
    {"N4", IDC_MIN_N4, IDC_MAX_N4, IDC_PROFILE_N4, IDC_SPIN_N4,
     &MakeColouredEdit<CSecondCompoundMinEdit>, &MakeColouredEdit<CSecondCompoundMaxEdit>,
     &MakeColouredEdit<CSecondCompoundEdit>, IDS_MIN_ABOVE_TIP, IDS_MAX_ABOVE_TIP},
    {"N5", IDC_MIN_N5, IDC_MAX_N5, IDC_PROFILE_N5, IDC_SPIN_N5,
     &MakeColouredEdit<CSecondCompoundMinEdit>, &MakeColouredEdit<CSecondCompoundMaxEdit>,
     &MakeColouredEdit<CSecondCompoundEdit>, IDS_MIN_BELOW_TIP, IDS_MAX_BELOW_TIP},
    {"N6", IDC_MIN_N6, IDC_MAX_N6, IDC_PROFILE_N6, IDC_SPIN_N6, &MakeColouredEdit<COuterMinEdit>,
     &MakeColouredEdit<COuterMaxEdit>, &MakeColouredEdit<COutputGearEdit>, IDS_MIN_BELOW_TIP,
     IDS_MAX_BELOW_TIP},
}};

// The order in which the exchange visits each kind of field, as gear
// indexes. It decides what a refused read leaves behind, so it is data.
inline constexpr std::array<int, kGearSlots> kMinimumExchangeOrder{1, 2, 3, 4, 5, 0};
inline constexpr std::array<int, kGearSlots> kMaximumExchangeOrder{5, 0, 1, 2, 3, 4};
inline constexpr std::array<int, kGearSlots> kProfileExchangeOrder{1, 2, 3, 4, 0, 5};

// Profile counts that the exchange checks (N1 and N6 only) and their bounds
// (the fields' rules, common/field_rules.h).
inline constexpr int kProfileCheckedMinimum = rules::kFormProfileTeeth.minimum;
inline constexpr int kProfileCheckedMaximum = rules::kFormProfileTeeth.maximum;
constexpr bool IsProfileCountChecked(int gear) {
    return gear == 0 || gear == 5;
}

// The largest tooth count the minimum and maximum fields take: the
// profile's checked bound (see rules::kFormProfileTeeth).
inline constexpr int kFormMaxToothCount = rules::kFormMaximumTeeth.maximum;
static_assert(kFormMaxToothCount == kProfileCheckedMaximum);
static_assert(rules::kFormMinimumTeeth.maximum == kFormMaxToothCount);

// The form's defaults of each gear.
inline constexpr int kDefaultMinimumTeeth = 20;
inline constexpr ToothCounts kDefaultMaximumTeeth{40, 50, 40, 50, 40, 50};

}  // namespace tervane
