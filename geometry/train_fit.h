// Whether a train can be mounted as it is arranged, and where its shafts
// go: no gear reaching a shaft it does not sit on (the clearance rule of
// the train check, ReachesShaft), with the first shaft's distance from the
// last within what the machine allows. On a lathe the studs between swing
// in the banjo while the first and last shafts stay where the machine has
// them, so a train reaches every distance from its folded span to its
// straight length; clock trains and free layouts give no limit.
//
// The layout chosen keeps every shaft as far from the others as the
// limits let it, since a clash only ever comes from two shafts too close:
// - one mesh: the two shafts a centre distance apart;
// - two meshes: the first shaft at the greatest distance from the last
//   that the limits allow (a straight line when they allow that), the stud
//   where the two centre distances meet at that distance;
// - three meshes: a straight line when the limits allow it (every shaft
//   then as far from every other as it can be); else the last shaft at the
//   greatest distance allowed, the turn at the first stud tried every
//   1.875 degrees and the second stud placed from it, keeping the layout
//   whose tightest gear has the most room.
#pragma once

#include "geometry/train_check.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

namespace tervane {

// The first shaft's least and greatest distance from the last, in the
// tooth size's length unit (mm for a module, inches for a diametral pitch).
struct ReachLimits {
    std::optional<double> min;
    std::optional<double> max;
};

struct TrainFit {
    // The direction of each mesh, as ShaftLayout::Given reads them.
    std::array<double, kMaxMeshes> directions{};
    double reach = 0.0;  // the first shaft's distance from the last
};

// Fits many trains of one tooth size, tooth form and shaft radius; keeps
// the gears' outer radii it has computed. Fit may be called from several
// threads at once: the meshes worked out are kept in a table that threads
// fill without a lock (a mesh being filled in by one thread is worked out
// again by another that needs it meanwhile, and not kept twice).
class TrainFitter {
public:
    TrainFitter(double toothSize, ToothSizeUnit unit, ToothFormKind form,
                double shaftRadiusInModules = kDefaultShaftRadius);

    // teeth: N1..N6 of `meshes` meshes (1 to 3), N1 driving N2, N3 on N2's
    // shaft driving N4, and so on. None when no layout within the limits
    // keeps every gear clear of the other shafts.
    std::optional<TrainFit> Fit(const ToothCounts& teeth, int meshes,
                                const ReachLimits& reach = {}) const;

    double ShaftRadius() const { return m_shaftRadius; }

private:
    struct Mesh {
        double centerDistance = 0.0;
        double outer1 = 0.0, outer2 = 0.0;
        bool sound = false;
    };
    Mesh MeshOf(int teeth1, int teeth2) const;
    Mesh WorkOut(int teeth1, int teeth2) const;

    // Open addressing over (teeth1, teeth2) + 1, in tables of growing
    // size: a mesh goes into the first with a free slot among its few
    // probes, a table too full for it gets a next one twice its size (the
    // tables are never moved, so a reader needs no lock). A slot's key is
    // claimed once, and marked kReady once its mesh is written.
    struct Slot {
        std::atomic<std::uint64_t> key{0};
        Mesh mesh;
    };
    struct Table {
        explicit Table(std::size_t size) : size(size), cells(new Slot[size]) {}
        ~Table() { delete next.load(); }
        Table(const Table&) = delete;
        Table& operator=(const Table&) = delete;
        std::size_t size;
        std::unique_ptr<Slot[]> cells;
        std::atomic<Table*> next{nullptr};
    };
    static constexpr std::uint64_t kReady = std::uint64_t{1} << 63;
    static constexpr std::size_t kFirstSlots = std::size_t{1} << 14;
    // Beyond this many slots in all, meshes are worked out each time.
    static constexpr std::size_t kMostSlots = std::size_t{1} << 21;
    static constexpr int kProbes = 8;

    double m_toothSize;
    ToothSizeUnit m_unit;
    ToothFormKind m_form;
    double m_shaftRadius;  // in the unit's length unit
    std::unique_ptr<Table> m_table;
};

}  // namespace tervane
