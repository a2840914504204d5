#include "finder/column_automaton.h"

#include <algorithm>
#include <map>

namespace testgen {

namespace {

// The trie of the patterns, the states in the order of their depth.
struct Trie {
  struct Node {
    int depth = 0;
    int parent = 0;
    RowId via = kOtherRow;  // the id on the edge from the parent
    std::map<RowId, int> children;
    std::vector<int> patterns;  // those that end here
  };
  std::vector<Node> nodes{Node{}};
};

}  // namespace

ColumnAutomaton::ColumnAutomaton(std::span<const std::vector<RowId>> patterns, int symbols)
    : symbols_(symbols) {
  Trie trie;
  for (size_t p = 0; p < patterns.size(); ++p) {
    int node = 0;
    for (const RowId id : patterns[p]) {
      const auto [child, added] =
          trie.nodes[node].children.try_emplace(id, static_cast<int>(trie.nodes.size()));
      if (added) {
        Trie::Node next;
        next.depth = trie.nodes[node].depth + 1;
        next.parent = node;
        next.via = id;
        trie.nodes.push_back(std::move(next));
      }
      node = child->second;
    }
    trie.nodes[node].patterns.push_back(static_cast<int>(p));
  }

  // Breadth first, so that a node's failure, which is shallower, comes
  // before it.
  std::vector<int> byDepth{0};
  for (size_t at = 0; at < byDepth.size(); ++at) {
    for (const auto& [id, child] : trie.nodes[byDepth[at]].children) byDepth.push_back(child);
  }
  // The states: those that several patterns pass through first, then the
  // others, then the match states, each part in breadth-first order. Most
  // columns, most of the time, are in states of the first part, whose rows
  // of the table then lie together and take few cache lines.
  std::vector<int> passing(trie.nodes.size(), 0);
  for (size_t p = 0; p < patterns.size(); ++p) {
    int node = 0;
    ++passing[node];
    for (const RowId id : patterns[p]) {
      node = trie.nodes[node].children.at(id);
      ++passing[node];
    }
  }
  const auto notMatch = [&](int node) { return trie.nodes[node].patterns.empty(); };
  std::vector<int> nodeOf = byDepth;
  std::stable_partition(nodeOf.begin(), nodeOf.end(),
                        [&](int node) { return notMatch(node) && passing[node] > 1; });
  std::stable_partition(nodeOf.begin(), nodeOf.end(), notMatch);
  std::vector<AutomatonState> stateOf(trie.nodes.size());
  for (size_t s = 0; s < nodeOf.size(); ++s) stateOf[nodeOf[s]] = static_cast<AutomatonState>(s);
  firstMatch_ = static_cast<AutomatonState>(std::count_if(nodeOf.begin(), nodeOf.end(), notMatch));

  // A node's row of the table is that of its failure with its own children
  // put in; the failure of a child is where the row of its parent's failure
  // leads on the child's id. Ids that no pattern uses, kOtherRow among them,
  // lead to the start from every state.
  table_.assign(trie.nodes.size() * static_cast<size_t>(symbols_) + 1, kStart);
  const auto rowOf = [&](int node) {
    return table_.data() + static_cast<size_t>(stateOf[node]) * symbols_;
  };
  std::vector<int> failure(trie.nodes.size(), 0);
  for (const int node : byDepth) {
    const Trie::Node& n = trie.nodes[node];
    AutomatonState* row = rowOf(node);
    if (n.depth > 1) {
      failure[node] = nodeOf[rowOf(failure[n.parent])[n.via]];
      const AutomatonState* failureRow = rowOf(failure[node]);
      std::copy(failureRow, failureRow + symbols_, row);
    } else if (n.depth == 1) {
      const AutomatonState* startRow = rowOf(0);
      std::copy(startRow, startRow + symbols_, row);
    }
    for (const auto& [id, child] : n.children) row[id] = stateOf[child];
  }

  matches_.resize(nodeOf.size() - firstMatch_);
  for (size_t s = firstMatch_; s < nodeOf.size(); ++s) {
    matches_[s - firstMatch_] = trie.nodes[nodeOf[s]].patterns;
  }
}

}  // namespace testgen
