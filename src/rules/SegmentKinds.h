#pragma once

#include "rules/GameEvents.h"
#include "rules/GameNames.h"
#include "rules/GameRules.h"

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace zintor {

/// The shapes of tube: straight, bent sideways and back, and dipping below the straight line and back.
/// Every one enters at its origin and leaves at TrackGeometry::kSpawnPointLocal heading the same way, so
/// any kind follows any other. The chute is the run's start piece, which nothing enters: its entry lies
/// kChuteRise above the origin and it eases down to leave as a straight tube does.
enum class TubeShape { Straight, Bend, Dip, Chute };
inline constexpr int kTubeShapeCount = 4;

/// The kinds of track segment, in the order of their rows in SegmentKinds::kShipped.
enum class SegmentKind { Straight, Bend, Dip, Slowdown, Removal };

/// What a segment carries over its tube, and what placing it does beyond the judge's points.
enum class Pickup { None, Slowdown, Removal };

/// The tube material a segment is drawn with: the plain one, or the one the pickup carriers share.
enum class SegmentMaterial { Plain, Pickup };

/// One kind of track segment: everything the chooser, the pool, the mesh builder and the judge need.
struct SegmentKindRow {
    SegmentKind kind;
    /// Its tag, which is also its pool key and the name of its copies.
    const char* tag;
    TubeShape shape;
    Pickup pickup;
    /// A pickup kind comes next when the chance roll (0..100) is at most this, the score is at least
    /// minScore and its pickup can come (PickupCanCome). A kind without a pickup is chosen by the plain
    /// roll instead, with the same chance as every other plain kind.
    float chancePercent;
    int minScore;
    /// Copies the game scene's pool makes.
    int poolCopies;
    /// The tier's tube width narrows it along z as well as x (the tube's length shrinks with its width).
    bool narrowsAlongZ;
    SegmentMaterial material;
};

/// The segment kinds a game plays with; the shipped game's are SegmentKinds::kShipped.
using SegmentKindTable = std::span<const SegmentKindRow>;

namespace SegmentKinds {

inline constexpr std::array<SegmentKindRow, 5> kShipped = {{
    {SegmentKind::Straight, GameNames::kStraightSegment, TubeShape::Straight, Pickup::None, 0, 0, 5, false,
     SegmentMaterial::Plain},
    {SegmentKind::Bend, GameNames::kBendSegment, TubeShape::Bend, Pickup::None, 0, 0, 5, true,
     SegmentMaterial::Plain},
    {SegmentKind::Dip, GameNames::kDipSegment, TubeShape::Dip, Pickup::None, 0, 0, 5, true,
     SegmentMaterial::Plain},
    {SegmentKind::Slowdown, GameNames::kSlowdownSegment, TubeShape::Straight, Pickup::Slowdown, 10, 20, 2,
     false, SegmentMaterial::Pickup},
    {SegmentKind::Removal, GameNames::kRemovalSegment, TubeShape::Straight, Pickup::Removal, 5, 10, 2, false,
     SegmentMaterial::Pickup},
}};

constexpr bool RowsInKindOrder(SegmentKindTable table) {
    for (size_t i = 0; i < table.size(); ++i) {
        if (static_cast<size_t>(table[i].kind) != i) {
            return false;
        }
    }
    return true;
}
static_assert(RowsInKindOrder(kShipped), "a kind's row stands at its SegmentKind's index");

/// The shipped row of a kind.
constexpr const SegmentKindRow& RowOf(SegmentKind kind) {
    return kShipped[static_cast<size_t>(kind)];
}

/// The row with this tag; null when the tag is no segment kind's.
constexpr const SegmentKindRow* RowOfTag(SegmentKindTable table, std::string_view tag) {
    for (const SegmentKindRow& row : table) {
        if (tag == row.tag) {
            return &row;
        }
    }
    return nullptr;
}

/// The row whose tag the name contains (a copy is named after its kind, maybe with more after it); null
/// when there is none.
constexpr const SegmentKindRow* RowInName(SegmentKindTable table, std::string_view name) {
    for (const SegmentKindRow& row : table) {
        if (name.find(row.tag) != std::string_view::npos) {
            return &row;
        }
    }
    return nullptr;
}

/// The kinds without a pickup, of which the plain roll picks one.
constexpr int PlainKindCount(SegmentKindTable table) {
    int count = 0;
    for (const SegmentKindRow& row : table) {
        count += row.pickup == Pickup::None ? 1 : 0;
    }
    return count;
}

/// Whether a pickup may come next at all: one track removal waits to be used at a time, and no slow-down
/// comes while the game runs slower or faster than normal.
constexpr bool PickupCanCome(Pickup pickup, bool removalOffered, float timeScale) {
    switch (pickup) {
    case Pickup::None:
        return true;
    case Pickup::Slowdown:
        return timeScale == 1.0f;
    case Pickup::Removal:
        return !removalOffered;
    }
    return false;
}

/// The tag of the next segment from the two rolls and the run's state: of the pickup kinds whose chance
/// the roll falls within, the rarest that may come (a roll low enough for a rare pickup is low enough for
/// the commoner ones too; on a tie the earlier row); otherwise the plainSelection-th kind without a
/// pickup (0 based; a selection out of range takes the nearest). Null for a table without a plain kind.
constexpr const char* NextKind(SegmentKindTable table, int plainSelection, float chancePercentage,
                               bool removalOffered, int score, float timeScale) {
    const SegmentKindRow* chosen = nullptr;
    for (const SegmentKindRow& row : table) {
        bool rolled = row.pickup != Pickup::None && chancePercentage <= row.chancePercent &&
                      score >= row.minScore && PickupCanCome(row.pickup, removalOffered, timeScale);
        if (rolled && (!chosen || row.chancePercent < chosen->chancePercent)) {
            chosen = &row;
        }
    }
    if (chosen) {
        return chosen->tag;
    }
    int plain = 0, last = PlainKindCount(table) - 1;
    int wanted = plainSelection < 0 ? 0 : plainSelection > last ? last : plainSelection;
    for (const SegmentKindRow& row : table) {
        if (row.pickup == Pickup::None && plain++ == wanted) {
            return row.tag;
        }
    }
    return nullptr;
}

/// What placing a segment does for its pickup, beyond the judge's points and sounds.
struct PickupEffect {
    /// The run slows down for this long, seconds; 0 for none.
    float slowdownSeconds = 0;
    /// Collected: the pickup's sound plays and the track removal is offered.
    bool offersRemoval = false;
    /// The pickup goes, with its burst.
    bool takesPickup = false;
    /// The tube turns dark red: its pickup was missed.
    bool tintsMissed = false;
};

/// The effect of a placement judged so on a segment carrying this pickup.
constexpr PickupEffect EffectOf(Pickup pickup, GameEvents::Judgement judgement) {
    using GameEvents::Judgement;
    bool well = judgement != Judgement::Miss;
    switch (pickup) {
    case Pickup::None:
        return {};
    case Pickup::Slowdown:
        return {well ? (judgement == Judgement::Perfect ? GameRules::kPerfectSlowdownLength
                                                        : GameRules::kGoodSlowdownLength)
                     : 0,
                false, false, !well};
    case Pickup::Removal:
        return {0, well, true, !well};
    }
    return {};
}

} // namespace SegmentKinds

} // namespace zintor
