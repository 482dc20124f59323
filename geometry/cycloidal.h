// Clock teeth: the cycloidal wheel and pinion of British Standard 978
// Part 2 ("Specification for fine pitch gears: cycloidal type gears").
//
// The pinion's flanks are radial; the wheel's addendum is, in theory, the
// epicycloid traced by a circle of half the pinion's pitch radius rolling
// on the wheel's pitch circle (the same circle rolling inside the pinion's
// pitch circle traces the pinion's straight radial flank, which is why the
// two work together). The standard replaces the epicycloid by a circular
// arc (an "ogival" tip) and tabulates its height and radius by gear ratio
// and leaf count; H. Sparks ("Designing Cycloidal Gears", csparks.com, 2006
// and 2013) derived the tables: the practical addendum is 0.95 and the arc's
// radius 1.4 of the theoretical addendum. Those two factors reproduce the
// published tables to their last digit (see the tests).
//
// Which gear drives decides the forms:
// - a wheel driving a pinion (a going train): the driving wheel above and
//   the driven pinion's forms by leaf count (below);
// - a pinion driving a wheel (motion work, winding; for these the
//   standard recommends involute teeth, BS 978 Part 1, as Robinson notes):
//   the standard's forms for gears that drive either way, the same rule
//   for wheel and pinion: a
//   tooth 1.41 modules thick with an ogival tip whose height and radius go
//   by the gear's own count, from 1.16 and 1.85 modules at 8 teeth to 1.32
//   and 2.11 at 135 and more (the rows as transcribed in M. Robinson's
//   bs978.scad, 2016; below 8 teeth the row of 8).
//
// The driven pinion's forms by leaf count (BS 978 Part 2's forms A, round
// top; B, ogival; C, high ogival; as transcribed by Robinson, each with a
// row for pinions of up to 10 leaves and one for more than 10):
//   form A, up to 10 leaves: addendum 0.525, radius 0.525, thickness 1.05;
//           more than 10:     0.625, 0.625, 1.25;
//   form B, up to 10 leaves:  0.67, 0.70, 1.05;  more than 10: 0.805, 0.84, 1.25;
//   form C, up to 10 leaves:  0.855, 1.05, 1.05; more than 10: 1.05, 1.25, 1.25.
// By leaf count (PinionForm::ByCount, the default, as Robinson's library
// chooses by default): C for 6 and 7 leaves, B for 8 and 9, and for
// 10 leaves and more A's wide round top (0.625, 0.625, 1.25). At 10 leaves
// the sources disagree: the choice by count takes the wide leaf of more
// than 10 leaves, while form A's own row for up to 10 leaves is the narrow
// one (0.525 on 1.05); PinionForm::Round gives that row. A form named
// outright gives its own row by leaf count.
//
// Roots: BS 978 Part 2 draws the roots "approximately semicircular"; the
// size follows the Swiss standard NIHS 20-10 (as Robinson's library does):
// an arc tangent to both radial flanks of the gap whose lowest point lies
// on the root circle (the dedendum). Where that arc would reach above the
// pitch circle (a gap too wide for it) the radius is cut back until its
// tangent point on the flank is the pitch point, with the root circle
// between the two arcs. Wheel and pinion are rounded alike.
//
// Contact (the arcs of approach and recess, in circular pitches): the
// path of contact of radial-flanked cycloidal teeth runs on the two
// describing (rolling) circles, each half the other gear's pitch radius,
// and ends where it meets the tip circle of the tip that makes it (the
// classical kinematics of epicycloidal teeth, as in R. Willis, "Principles
// of Mechanism", and behind Sparks' derivation above); along it the pitch
// circles roll by the rolling circle's radius times the angle rolled. Only
// a tip that is a generated (epicycloidal) form counts, up to its tip
// circle and no further than where its epicycloid would close the tooth:
// - the arc of recess, after the line of centres: the driver's tip on the
//   driven gear's radial flank;
// - the arc of approach, before it: the driven gear's tip on the driver's
//   flank.
// The driving wheel's tip is generated; the driven pinion's round or ogival
// tip is shaped only to clear the wheel, so a wheel driving makes an arc of
// recess only (all its action after the line of centres, as the standard
// means). The two-way forms are generated on both gears: a pinion driving
// makes both arcs, the arc of approach being the engaging friction a pinion
// driving brings.
//
// In a pair the gear with more teeth is the wheel, the other the pinion.
#pragma once

#include "geometry/gear_outline.h"

namespace tervane {

// BS 978 Part 2 tabulates pinions of 6 leaves and more.
inline constexpr int kMinPinionLeaves = 6;

// The driven pinion's leaf form (see above).
enum class PinionForm {
    ByCount,     // C for 6 and 7 leaves, B for 8 and 9, A's wide row for 10 and more
    Round,       // A: round top
    Ogival,      // B
    HighOgival,  // C
};

// Which gear of a pair drives.
enum class CycloidalDrive {
    WheelDrives,   // the standard's driving wheel and driven pinion
    PinionDrives,  // the standard's two-way forms on both
};

// Proportions of one gear's teeth in modules.
struct CycloidalProportions {
    bool wheel = false;      // the gear with more teeth (or equal) of its pair
    double addendum = 0.0;   // height of the tip above the pitch circle
    double arcRadius = 0.0;  // radius of the tip's arcs (each through the tip and a pitch point)
    double thickness = 0.0;  // tooth (leaf) thickness along the pitch circle
    double dedendum = 0.0;   // depth of the root below the pitch circle
};

// The theoretical addendum of a gear of `teeth` whose tip acts on the
// radial flanks of one of `otherTeeth`, in modules: the height at which the
// epicycloid from the tooth's pitch point (the tooth being `thickness`
// modules thick at the pitch circle) meets the tooth's centre line
// (Sparks' derivation). The driving wheel's teeth are pi/2 thick.
double TheoreticalAddendum(int teeth, int otherTeeth, double thickness);
double TheoreticalWheelAddendum(int wheelTeeth, int pinionLeaves);

// The proportions of a gear of `teeth` meshing with one of `otherTeeth`:
// - wheel driving, the wheel (BS 978 Part 2, as derived by Sparks):
//   addendum 0.95 and tip arc radius 1.4 of the theoretical addendum;
//   thickness pi/2 (half the circular pitch); dedendum pi/2, which leaves
//   room for the pinion's tip;
// - wheel driving, the pinion: the leaf form (above); dedendum the wheel's
//   addendum plus 0.4 of clearance (Sparks);
// - pinion driving, either gear: the two-way form of its own count;
//   dedendum the other's addendum plus 0.4.
CycloidalProportions CycloidalProportionsOf(int teeth, int otherTeeth,
                                            CycloidalDrive drive = CycloidalDrive::WheelDrives,
                                            PinionForm pinionForm = PinionForm::ByCount);

// The tooth form for the outline (ToothForm::kind Cycloidal): radii in the
// unit's length unit, the half thickness as an angle at the pitch circle,
// the root's radius in filletRadius.
ToothForm CycloidalToothForm(int teeth, int otherTeeth, double toothSize, ToothSizeUnit unit,
                             CycloidalDrive drive = CycloidalDrive::WheelDrives,
                             PinionForm pinionForm = PinionForm::ByCount);

// The root radius of a form (in its length unit): NIHS 20-10's arc
// tangent to both flanks with its lowest point on the root circle, cut
// back so that it meets the flank no higher than the pitch circle; 0 when
// the form has no gap to round.
double CycloidalRootRadius(const ToothForm& form);

// The arcs of a pair in contact, in circular pitches (see above).
struct CycloidalContact {
    double approach = 0.0;  // before the line of centres: the driven gear's tip
    double recess = 0.0;    // after it: the driver's tip
    double Ratio() const { return approach + recess; }
};

// The contact of a driver of `driverTeeth` with a driven gear of
// `drivenTeeth`, each with the forms the drive gives.
CycloidalContact CycloidalContactOf(int driverTeeth, int drivenTeeth,
                                    PinionForm pinionForm = PinionForm::ByCount);

// The arc of recess of a wheel driving a pinion: CycloidalContactOf's
// ratio for that drive.
double CycloidalContactRatio(int wheelTeeth, int pinionLeaves);

// The closed outline of a cycloidal gear: radial flanks from the root's
// arcs to the pitch circle, the tip's two arcs, the rounded root between
// the teeth (the root circle between its arcs where they do not meet).
// Empty when the form has no usable size.
std::vector<Point2> CycloidalOutline(const ToothForm& form, Point2 centre, double rotation,
                                     const OutlineSteps& steps);

}  // namespace tervane
