#include "finder/column_automaton.h"

#include <algorithm>
#include <utility>

namespace testgen {

namespace {

// The size from which a table is taken from huge pages: a quarter of one.
constexpr size_t kHugeTable = PageArena::kHugePage / 4;

// The trie of the patterns.
struct Trie {
  struct Node {
    int depth = 0;
    int parent = 0;
    RowId via = kOtherRow;  // the id on the edge from the parent
    int passing = 0;        // the patterns whose path passes through here
    // Few: a node has at most one child a pattern.
    std::vector<std::pair<RowId, int>> children;
    std::vector<int> patterns;  // those that end here
  };

  explicit Trie(std::span<const std::vector<RowId>> patterns) : nodes(1) {
    for (size_t p = 0; p < patterns.size(); ++p) {
      int node = 0;
      ++nodes[node].passing;
      for (const RowId id : patterns[p]) {
        node = childOf(node, id);
        ++nodes[node].passing;
      }
      nodes[node].patterns.push_back(static_cast<int>(p));
    }
  }

  // The child of `node` on `id`, added when there is none.
  int childOf(int node, RowId id) {
    for (const auto& [via, child] : nodes[node].children) {
      if (via == id) return child;
    }
    const int child = static_cast<int>(nodes.size());
    nodes[node].children.emplace_back(id, child);
    Node next;
    next.depth = nodes[node].depth + 1;
    next.parent = node;
    next.via = id;
    nodes.push_back(std::move(next));
    return child;
  }

  std::vector<Node> nodes;
};

}  // namespace

ColumnAutomaton::ColumnAutomaton(std::span<const std::vector<RowId>> patterns, int symbols)
    : symbols_(symbols) {
  const Trie trie(patterns);

  // Breadth first, so that a node's failure, which is shallower, comes
  // before it.
  std::vector<int> byDepth{0};
  byDepth.reserve(trie.nodes.size());
  for (size_t at = 0; at < byDepth.size(); ++at) {
    for (const auto& [id, child] : trie.nodes[byDepth[at]].children) byDepth.push_back(child);
  }
  // The states: those that several patterns pass through first, then the
  // others, then the match states, each part in breadth-first order. Most
  // columns, most of the time, are in states of the first part, whose rows
  // of the table then lie together and take few cache lines.
  const auto notMatch = [&](int node) { return trie.nodes[node].patterns.empty(); };
  std::vector<int> nodeOf = byDepth;
  std::stable_partition(nodeOf.begin(), nodeOf.end(),
                        [&](int node) { return notMatch(node) && trie.nodes[node].passing > 1; });
  std::stable_partition(nodeOf.begin(), nodeOf.end(), notMatch);
  std::vector<AutomatonState> stateOf(trie.nodes.size());
  for (size_t s = 0; s < nodeOf.size(); ++s) stateOf[nodeOf[s]] = static_cast<AutomatonState>(s);
  firstMatch_ = static_cast<AutomatonState>(std::count_if(nodeOf.begin(), nodeOf.end(), notMatch));

  // A node's row of the table is that of its failure with its own children
  // put in; the failure of a child is where the row of its parent's failure
  // leads on the child's id. Ids that no pattern uses, kOtherRow among them,
  // lead to the start from every state. Every entry is written once, the
  // start's row first.
  const size_t entries = trie.nodes.size() * static_cast<size_t>(symbols_);
  const size_t bytes = (entries + 1) * sizeof(AutomatonState);
  if (bytes >= kHugeTable) {
    arena_ = std::make_unique<PageArena>(0, bytes);
    table_ = arena_->take<AutomatonState>(entries + 1, PageArena::Pages::kHuge);
  }
  if (table_ == nullptr) {
    ownTable_.reset(new AutomatonState[entries + 1]);
    table_ = ownTable_.get();
  }
  table_[entries] = kStart;
  const auto rowOf = [&](int node) {
    return table_ + static_cast<size_t>(stateOf[node]) * symbols_;
  };
  std::vector<int> failure(trie.nodes.size(), 0);
  for (const int node : byDepth) {
    const Trie::Node& n = trie.nodes[node];
    AutomatonState* row = rowOf(node);
    if (node == 0) {
      std::fill(row, row + symbols_, kStart);
    } else {
      if (n.depth > 1) failure[node] = nodeOf[rowOf(failure[n.parent])[n.via]];
      const AutomatonState* failureRow = rowOf(failure[node]);
      std::copy(failureRow, failureRow + symbols_, row);
    }
    for (const auto& [id, child] : n.children) row[id] = stateOf[child];
  }

  matches_.resize(nodeOf.size() - firstMatch_);
  for (size_t s = firstMatch_; s < nodeOf.size(); ++s) {
    matches_[s - firstMatch_] = trie.nodes[nodeOf[s]].patterns;
  }
}

}  // namespace testgen
