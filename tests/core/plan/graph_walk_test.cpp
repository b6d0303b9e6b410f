#include <gtest/gtest.h>

#include <random>

#include "support/reference/graph_walk.h"
#include "core/plan/naive_routing.h"
#include "core/plan/route_graph.h"

namespace loomgate {
namespace {

using namespace testsupport;

using namespace plan_test;

// A random multigraph on a few sparse ids, rich in parallel edges and loops; degrees are
// not forced even, so the walk is also compared where it is not a circuit.
StitchGraph RandomGraph(std::mt19937& rng, std::int64_t stride = 1) {
    std::uniform_int_distribution<int> vertexCount(1, 12);
    const int n = vertexCount(rng);
    std::vector<GraphVertex> ids;
    std::uniform_int_distribution<GraphVertex> idValue(0, 400);
    for (int k = 0; k < n; ++k) ids.push_back(idValue(rng));
    std::uniform_int_distribution<int> edgeCount(0, 40);
    std::uniform_int_distribution<std::size_t> pick(0, ids.size() - 1);
    StitchGraph graph(stride);
    const int m = edgeCount(rng);
    for (int e = 0; e < m; ++e) {
        const GraphVertex u = ids[pick(rng)];
        const GraphVertex v = ids[pick(rng)];
        graph.addEdge(u, v);
        if (rng() % 3 == 0) graph.addEdge(u, v);  // doubled, as the routing does
    }
    if (rng() % 4 == 0) graph.addVertex(ids[pick(rng)]);
    return graph;
}

// The dense numbering agrees with the ascending vertex list and the lists in insertion order,
// for graphs small and large with ids close together (numbered through a bitmap) and spread
// out (sorted by comparison and by radix passes), with negative ids, ids spread wider than
// 32 bits, and vertices without edges.
TEST(GraphWalk, IndexedGraphNumbersVerticesAscending) {
    struct Case {
        const char* name;
        int edges;
        GraphVertex lowest;
        GraphVertex highest;
    };
    const Case cases[] = {
        {"few edges", 40, 0, 400},
        {"few edges, spread ids", 40, 0, 1 << 20},
        {"many edges, narrow ids", 5000, 0, 3000},
        {"many edges, 22-bit ids", 5000, 1000, 1000 + (1 << 22)},
        {"many edges, negative ids", 3000, -50000, 50000},
        {"ids wider than 32 bits", 3000, -(GraphVertex{1} << 40), GraphVertex{1} << 40},
        {"full 32-bit span", 600, 5, 5 + GraphVertex{UINT32_MAX}},
    };
    std::mt19937 rng(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::uniform_int_distribution<GraphVertex> idValue(c.lowest, c.highest);
        StitchGraph graph;
        graph.addEdge(c.lowest, c.highest);
        for (int e = 0; e < c.edges; ++e) {
            const GraphVertex u = idValue(rng);
            graph.addEdge(u, rng() % 5 == 0 ? u : idValue(rng));
        }
        graph.addVertex(idValue(rng));
        graph.addVertex(c.lowest);
        const IndexedGraph indexed = IndexGraph(graph);
        ASSERT_EQ(indexed.ids, graph.vertices());
        for (std::uint32_t k = 0; k < indexed.adjacency.vertexCount(); k += 7) {
            std::vector<GraphVertex> list;
            for (std::uint32_t p = indexed.adjacency.start[k]; p < indexed.adjacency.start[k + 1];
                 ++p) {
                list.push_back(indexed.ids[indexed.adjacency.entries[p]]);
            }
            ASSERT_EQ(list, graph.neighbors(indexed.ids[k])) << "vertex " << indexed.ids[k];
        }
    }
    EXPECT_TRUE(IndexGraph(StitchGraph{}).ids.empty());
}

TEST(GraphWalk, ListsKeepInsertionOrderAndVerticesAscend) {
    StitchGraph graph;
    graph.addEdge(7, 3);
    graph.addEdge(3, 3);
    graph.addEdge(3, 9);
    graph.addEdge(7, 3);
    graph.addVertex(1);
    EXPECT_EQ(graph.vertices(), (std::vector<GraphVertex>{1, 3, 7, 9}));
    EXPECT_EQ(graph.neighbors(3), (std::vector<GraphVertex>{7, 3, 3, 9, 7}));
    EXPECT_EQ(graph.neighbors(7), (std::vector<GraphVertex>{3, 3}));
    EXPECT_TRUE(graph.neighbors(1).empty());
}

TEST(GraphWalk, ComponentsInAscendingFirstVertexAndPopOrder) {
    StitchGraph graph;
    graph.addEdge(5, 2);
    graph.addEdge(5, 8);
    graph.addEdge(2, 8);
    graph.addEdge(4, 6);
    graph.addEdge(1, 9);
    // 1: [9] -> {1, 9}; 2: [5, 8]; pop 8 (lists 5, 2) then 5 -> {2, 8, 5}; then {4, 6}.
    const std::vector<std::vector<GraphVertex>> expected = {{1, 9}, {2, 8, 5}, {4, 6}};
    EXPECT_EQ(FindComponents(graph), expected);
    EXPECT_TRUE(FindComponents(StitchGraph{}).empty());
}

TEST(GraphWalk, WalkTakesLastEntryAndDeletesFirstOccurrence) {
    // Lists 0: [1, 2, 1], 1: [0, 2, 0], 2: [1, 0]. From 0 take 1; the FIRST 0 leaves 1's
    // list (1: [2, 0]); at 1 take 0 (0: [2]); at 0 take 2; at 2 take 1; then unwind. Deleting
    // the last occurrence instead would give 0 1 2 0 1.
    StitchGraph graph;
    graph.addEdge(0, 1);
    graph.addEdge(1, 2);
    graph.addEdge(2, 0);
    graph.addEdge(0, 1);
    const std::vector<GraphVertex> expected = {0, 1, 0, 2, 1};
    EXPECT_EQ(EulerWalk(graph, 0), NaiveEulerWalk(ToNaive(graph), 0));
    EXPECT_EQ(EulerWalk(graph, 0), expected);
}

TEST(GraphWalk, MatchesTheDirectAlgorithmOnRandomGraphs) {
    std::mt19937 rng(20261211);
    for (int round = 0; round < 3000; ++round) {
        const StitchGraph graph = RandomGraph(rng);
        SCOPED_TRACE(round);
        const NaiveGraph naive = ToNaive(graph);
        std::vector<std::vector<GraphVertex>> components;
        for (const auto& c : NaiveComponents(naive)) components.push_back(c);
        ASSERT_EQ(FindComponents(graph), components);
        for (const auto& [start, list] : naive) {
            ASSERT_EQ(EulerWalk(graph, start), NaiveEulerWalk(naive, start)) << "start " << start;
        }
    }
}

TEST(GraphWalk, RunsMatchTheDirectAlgorithmOnRandomGraphs) {
    std::mt19937 rng(7);
    for (int round = 0; round < 1000; ++round) {
        const StitchGraph graph = RandomGraph(rng, 21);
        SCOPED_TRACE(round);
        StitchPlan plan;
        RoutingContext ctx(plan, nullptr);
        RouteGraph(ctx, graph, 0xFF000000u, true);

        StitchPlan expected;
        for (const auto& run : NaiveRuns(graph)) {
            for (std::size_t k = 0; k < run.size(); ++k) {
                const auto x = static_cast<int>(2 * (run[k] % 21));
                const auto y = static_cast<int>(2 * (run[k] / 21));
                k == 0 ? AddJump(expected, x, y) : AddStitch(expected, x, y);
            }
        }
        ASSERT_EQ(RenderPlan(plan), RenderPlan(expected));
    }
}

TEST(GraphWalk, WalkOfALargeStarIsAClosedCircuit) {
    // One hub with many doubled spokes: the case where list scans would be quadratic.
    StitchGraph graph;
    const int spokes = 20000;
    for (int k = 1; k <= spokes; ++k) {
        graph.addEdge(0, k);
        graph.addEdge(0, k);
    }
    const auto path = EulerWalk(graph, 0);
    ASSERT_EQ(path.size(), static_cast<std::size_t>(2 * spokes + 1));
    EXPECT_EQ(path.front(), 0);
    EXPECT_EQ(path.back(), 0);
    for (std::size_t k = 1; k < path.size(); k += 2) {
        EXPECT_EQ(path[k - 1], 0);
        EXPECT_NE(path[k], 0);
    }
}

}  // namespace
}  // namespace loomgate
