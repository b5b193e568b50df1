// An insertion-ordered set of ids (challenge and chest ids), as the stores keep them and write
// them to the preference store: a list of texts in the order they were added, each once.
#pragma once

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

namespace trevalin {

class IdSet {
 public:
  bool contains(const std::string& id) const { return index_.count(id) != 0; }
  // Answers whether the id was new.
  bool add(const std::string& id) {
    if (!index_.insert(id).second) return false;
    order_.push_back(id);
    return true;
  }
  void clear() {
    order_.clear();
    index_.clear();
  }
  // Replaces the content with `ids`, keeping the first of any repeated id.
  void assign(const std::vector<std::string>& ids) {
    clear();
    for (const auto& id : ids) add(id);
  }
  const std::vector<std::string>& items() const { return order_; }
  std::size_t size() const { return order_.size(); }
  bool empty() const { return order_.empty(); }

 private:
  std::vector<std::string> order_;
  std::unordered_set<std::string> index_;
};

}  // namespace trevalin
