#include "core/plan/stitch_graph.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace loomgate {

std::vector<GraphVertex> StitchGraph::vertices() const {
    std::vector<GraphVertex> ids = vertices_;
    ids.reserve(vertices_.size() + 2 * edges_.size());
    for (const auto& [u, v] : edges_) {
        ids.push_back(u);
        ids.push_back(v);
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

std::vector<GraphVertex> StitchGraph::neighbors(GraphVertex v) const {
    std::vector<GraphVertex> list;
    for (const auto& [a, b] : edges_) {
        if (a == v) list.push_back(b);
        if (b == v) list.push_back(a);
    }
    return list;
}

DenseAdjacency BuildDenseAdjacency(
    std::uint32_t vertexCount, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& edges) {
    DenseAdjacency adj;
    BuildDenseAdjacency(vertexCount, edges, adj);
    return adj;
}

// start[k + 1] first counts k's entries, then serves as the fill cursor of k's list (the
// lists' beginnings), and ends as k's end, which is where list k + 1 begins.
void BuildDenseAdjacency(std::uint32_t vertexCount,
                         const std::vector<std::pair<std::uint32_t, std::uint32_t>>& edges,
                         DenseAdjacency& adj) {
    adj.start.assign(static_cast<std::size_t>(vertexCount) + 1, 0);
    for (const auto& [u, v] : edges) {
        ++adj.start[u + 1];
        ++adj.start[v + 1];
    }
    std::uint32_t begin = 0;
    for (std::uint32_t k = 0; k < vertexCount; ++k) {
        const std::uint32_t size = adj.start[k + 1];
        adj.start[k + 1] = begin;
        begin += size;
    }
    adj.entries.resize(2 * edges.size());
    for (const auto& [u, v] : edges) {
        adj.entries[adj.start[u + 1]++] = v;
        adj.entries[adj.start[v + 1]++] = u;
    }
}

std::uint32_t IndexedGraph::denseOf(GraphVertex id) const {
    const auto it = std::lower_bound(ids.begin(), ids.end(), id);
    if (it == ids.end() || *it != id) throw std::out_of_range("vertex is not in the graph");
    return static_cast<std::uint32_t>(it - ids.begin());
}

namespace {

// Every end of every edge, then every extra vertex: the ids to be numbered.
std::vector<GraphVertex> Endpoints(const StitchGraph& graph) {
    std::vector<GraphVertex> ends;
    ends.reserve(2 * graph.edgeCount() + graph.extraVertices().size());
    for (const auto& [u, v] : graph.edges()) {
        ends.push_back(u);
        ends.push_back(v);
    }
    ends.insert(ends.end(), graph.extraVertices().begin(), graph.extraVertices().end());
    return ends;
}

// Sorts 64-bit items by their upper 32 bits, whose values are below 2^keyBits: small lists
// by comparison, larger ones by passes of 11 bits over the key.
void SortByUpperHalf(std::vector<std::uint64_t>& items, int keyBits) {
    constexpr std::size_t kSmall = 256;
    constexpr int kDigitBits = 11;
    constexpr std::size_t kDigits = std::size_t{1} << kDigitBits;
    if (items.size() < kSmall) {
        std::sort(items.begin(), items.end());
        return;
    }
    std::vector<std::uint64_t> buffer(items.size());
    std::vector<std::uint32_t> count(kDigits + 1);
    for (int shift = 32; shift < 32 + keyBits; shift += kDigitBits) {
        std::fill(count.begin(), count.end(), 0);
        for (const std::uint64_t item : items) ++count[((item >> shift) & (kDigits - 1)) + 1];
        for (std::size_t d = 0; d < kDigits; ++d) count[d + 1] += count[d];
        for (const std::uint64_t item : items)
            buffer[count[(item >> shift) & (kDigits - 1)]++] = item;
        items.swap(buffer);
    }
}

// The number of set bits (without relying on a popcount instruction of the target).
std::uint32_t SetBits(std::uint64_t x) {
    x = x - ((x >> 1) & 0x5555555555555555u);
    x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<std::uint32_t>((x * 0x0101010101010101u) >> 56);
}

// Dense numbers for endpoints whose offsets from the smallest id lie in a span not much
// wider than their number: a bitmap of the span marks the ids present, and an id's number is
// the count of marked ids below it.
void NumberByBitmap(const std::vector<GraphVertex>& ends, GraphVertex lowest, std::uint64_t span,
                    IndexedGraph& indexed, std::vector<std::uint32_t>& dense) {
    std::vector<std::uint64_t> bits(static_cast<std::size_t>(span / 64 + 1), 0);
    for (const GraphVertex id : ends) {
        const auto offset = static_cast<std::uint64_t>(id - lowest);
        bits[offset / 64] |= std::uint64_t{1} << (offset % 64);
    }
    std::vector<std::uint32_t> before(bits.size());
    std::uint32_t marked = 0;
    for (std::size_t w = 0; w < bits.size(); ++w) {
        before[w] = marked;
        for (std::uint64_t word = bits[w]; word != 0; word &= word - 1) {
            const int bit = std::countr_zero(word);
            indexed.ids.push_back(lowest +
                                  static_cast<GraphVertex>(64 * w + static_cast<std::size_t>(bit)));
            ++marked;
        }
    }
    dense.resize(ends.size());
    for (std::size_t k = 0; k < ends.size(); ++k) {
        const auto offset = static_cast<std::uint64_t>(ends[k] - lowest);
        const std::uint64_t below = bits[offset / 64] & ((std::uint64_t{1} << (offset % 64)) - 1);
        dense[k] = before[offset / 64] + SetBits(below);
    }
}

// Dense numbers for endpoints whose offsets fit 32 bits: each offset and the endpoint's own
// position are packed into one integer, the integers sorted, and equal offsets numbered alike.
void NumberBySorting(const std::vector<GraphVertex>& ends, GraphVertex lowest, std::uint64_t span,
                     IndexedGraph& indexed, std::vector<std::uint32_t>& dense) {
    int keyBits = 0;
    while (keyBits < 32 && (span >> keyBits) != 0) ++keyBits;
    std::vector<std::uint64_t> items(ends.size());
    for (std::size_t k = 0; k < ends.size(); ++k) {
        const auto offset = static_cast<std::uint64_t>(ends[k] - lowest);
        items[k] = (offset << 32) | k;
    }
    SortByUpperHalf(items, keyBits);
    dense.resize(ends.size());
    std::uint64_t previous = UINT64_MAX;
    for (const std::uint64_t item : items) {
        const std::uint64_t offset = item >> 32;
        if (offset != previous) {
            indexed.ids.push_back(lowest + static_cast<GraphVertex>(offset));
            previous = offset;
        }
        dense[item & 0xFFFFFFFFu] = static_cast<std::uint32_t>(indexed.ids.size() - 1);
    }
}

// Dense numbers for any ids: the ascending vertex list searched for every endpoint.
void NumberBySearching(const StitchGraph& graph, const std::vector<GraphVertex>& ends,
                       IndexedGraph& indexed, std::vector<std::uint32_t>& dense) {
    indexed.ids = graph.vertices();
    dense.resize(ends.size());
    for (std::size_t k = 0; k < ends.size(); ++k) dense[k] = indexed.denseOf(ends[k]);
}

void NumberEndpoints(const StitchGraph& graph, const std::vector<GraphVertex>& ends,
                     IndexedGraph& indexed, std::vector<std::uint32_t>& dense) {
    if (ends.empty()) return;
    const auto [lo, hi] = std::minmax_element(ends.begin(), ends.end());
    const auto span = static_cast<std::uint64_t>(*hi) - static_cast<std::uint64_t>(*lo);
    if (ends.size() > UINT32_MAX || span > UINT32_MAX) {
        NumberBySearching(graph, ends, indexed, dense);
    } else if (span / 64 <= 2 * ends.size()) {
        NumberByBitmap(ends, *lo, span, indexed, dense);
    } else {
        NumberBySorting(ends, *lo, span, indexed, dense);
    }
}

}  // namespace

IndexedGraph IndexGraph(const StitchGraph& graph) {
    IndexedGraph indexed;
    const std::vector<GraphVertex> ends = Endpoints(graph);
    std::vector<std::uint32_t> dense;
    NumberEndpoints(graph, ends, indexed, dense);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> edges(graph.edgeCount());
    for (std::size_t k = 0; k < edges.size(); ++k) edges[k] = {dense[2 * k], dense[2 * k + 1]};
    indexed.adjacency = BuildDenseAdjacency(static_cast<std::uint32_t>(indexed.ids.size()), edges);
    return indexed;
}

}  // namespace loomgate
