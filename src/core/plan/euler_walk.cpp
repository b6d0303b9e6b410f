#include "core/plan/graph_walk.h"

#include <algorithm>
#include <optional>

namespace loomgate {

namespace {

// The list entries of every vertex grouped by the neighbour they name. A group (x, y) holds
// the positions of y in x's list, ascending; the live ones are sorted[front .. back). Entries
// only ever leave a group at its front (the first occurrence of y is deleted from x's list)
// or at its back (the last entry of x's list is taken and names y), so the live positions
// stay one contiguous range.
class OccurrenceIndex {
  public:
    explicit OccurrenceIndex(const DenseAdjacency& adj) {
        const std::uint32_t n = adj.vertexCount();
        const auto total = static_cast<std::uint32_t>(adj.entries.size());
        std::vector<std::uint32_t> owner(total);
        for (std::uint32_t x = 0; x < n; ++x) {
            for (std::uint32_t p = adj.start[x]; p < adj.start[x + 1]; ++p) owner[p] = x;
        }

        // Two stable counting sorts order the entries by (owner, neighbour, position).
        std::vector<std::uint32_t> count(static_cast<std::size_t>(n) + 1, 0);
        for (std::uint32_t p = 0; p < total; ++p) ++count[adj.entries[p] + 1];
        for (std::uint32_t k = 0; k < n; ++k) count[k + 1] += count[k];
        std::vector<std::uint32_t> byNeighbour(total);
        for (std::uint32_t p = 0; p < total; ++p) byNeighbour[count[adj.entries[p]]++] = p;
        sorted_.resize(total);
        std::vector<std::uint32_t> fill(adj.start.begin(), adj.start.end() - 1);
        for (std::uint32_t p : byNeighbour) sorted_[fill[owner[p]]++] = p;

        groupOf_.resize(total);
        firstGroupOf_.assign(static_cast<std::size_t>(n) + 1, 0);
        for (std::uint32_t s = 0; s < total; ++s) {
            const std::uint32_t p = sorted_[s];
            const std::uint32_t x = owner[p];
            const std::uint32_t y = adj.entries[p];
            if (s == 0 || owner[sorted_[s - 1]] != x || adj.entries[sorted_[s - 1]] != y) {
                groups_.push_back(Group{s, s, y, 0});
                ++firstGroupOf_[x + 1];
            }
            groups_.back().back = s + 1;
            groupOf_[p] = static_cast<std::uint32_t>(groups_.size() - 1);
        }
        for (std::uint32_t k = 0; k < n; ++k) firstGroupOf_[k + 1] += firstGroupOf_[k];

        // The twin of group (x, y) is group (y, x), found among y's groups by neighbour.
        for (std::uint32_t x = 0; x < n; ++x) {
            for (std::uint32_t g = firstGroupOf_[x]; g < firstGroupOf_[x + 1]; ++g) {
                const std::uint32_t y = groups_[g].neighbour;
                const auto first = groups_.begin() + firstGroupOf_[y];
                const auto last = groups_.begin() + firstGroupOf_[y + 1];
                const auto it = std::lower_bound(
                    first, last, x,
                    [](const Group& gr, std::uint32_t v) { return gr.neighbour < v; });
                groups_[g].twin = static_cast<std::uint32_t>(it - groups_.begin());
            }
        }
    }

    // Entry p, the last live entry of its list, leaves its group at the back.
    void takeBack(std::uint32_t p) { --groups_[groupOf_[p]].back; }

    // The first live occurrence of x in y's list, for the group (x, y) of entry p; it leaves
    // the twin group (y, x) at the front.
    std::uint32_t takeTwinFront(std::uint32_t p) {
        Group& twin = groups_[groups_[groupOf_[p]].twin];
        return sorted_[twin.front++];
    }

  private:
    struct Group {
        std::uint32_t front;
        std::uint32_t back;
        std::uint32_t neighbour;
        std::uint32_t twin;
    };
    std::vector<std::uint32_t> sorted_;
    std::vector<std::uint32_t> groupOf_;
    std::vector<std::uint32_t> firstGroupOf_;
    std::vector<Group> groups_;
};

}  // namespace

namespace {

// Lists up to this long are searched directly for the first live occurrence; a graph with a
// longer list uses the occurrence index, so the walk stays linear on any graph.
constexpr std::uint32_t kShortList = 32;

bool HasLongList(const DenseAdjacency& adj) {
    for (std::uint32_t k = 0; k < adj.vertexCount(); ++k) {
        if (adj.start[k + 1] - adj.start[k] > kShortList) return true;
    }
    return false;
}

// The first live entry of v's list that names u.
std::uint32_t FirstLiveOccurrence(const DenseAdjacency& adj, const std::vector<std::uint8_t>& live,
                                  std::uint32_t v, std::uint32_t u) {
    std::uint32_t q = adj.start[v];
    while (!live[q] || adj.entries[q] != u) ++q;
    return q;
}

}  // namespace

void EulerWalker::walk(const DenseAdjacency& adj, std::uint32_t start,
                       std::vector<std::uint32_t>& path) {
    std::optional<OccurrenceIndex> occurrences;
    if (HasLongList(adj)) occurrences.emplace(adj);
    live_.assign(adj.entries.size(), 1);
    // tail_[x]: one past the last entry of x's list that may still be live.
    tail_.assign(adj.start.begin() + 1, adj.start.end());

    stack_.assign(1, start);
    path.clear();
    path.reserve(adj.entries.size() / 2 + 1);
    while (!stack_.empty()) {
        const std::uint32_t u = stack_.back();
        std::uint32_t t = tail_[u];
        while (t > adj.start[u] && !live_[t - 1]) --t;
        tail_[u] = t;
        if (t == adj.start[u]) {
            path.push_back(u);
            stack_.pop_back();
            continue;
        }
        const std::uint32_t p = t - 1;
        const std::uint32_t v = adj.entries[p];
        live_[p] = 0;
        tail_[u] = p;
        if (occurrences) {
            occurrences->takeBack(p);
            live_[occurrences->takeTwinFront(p)] = 0;
        } else {
            live_[FirstLiveOccurrence(adj, live_, v, u)] = 0;
        }
        stack_.push_back(v);
    }
    std::reverse(path.begin(), path.end());
}

}  // namespace loomgate
