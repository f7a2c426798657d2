/*
 * Answers case-insensitive lookups from listings indexed by lower-cased name, read on the first
 * Matches call for a folder, and keeps resolved directory texts in a separate map.
 */
#include "platform/folder_cache.h"

#include <utility>

#include "platform/ascii.h"

namespace rovane {

const std::vector<NameEntry>* FolderCache::Matches(const std::string& dir,
                                                   const std::string& name) {
  auto it = folders_.find(dir);
  if (it == folders_.end()) {
    std::optional<Folder> folder;
    DirHandle d;
    std::vector<NameEntry> list;
    if (d.Open(dir) && d.List(list)) {
      folder.emplace();
      for (NameEntry& e : list) (*folder)[LowerAscii(e.name)].push_back(std::move(e));
    }
    // An unreadable folder is stored too, as an empty optional, so it is not tried again.
    it = folders_.emplace(dir, std::move(folder)).first;
  }
  if (!it->second) return nullptr;
  // An empty list means the folder was readable but holds no such name.
  static const std::vector<NameEntry> none;
  auto m = it->second->find(LowerAscii(name));
  return m == it->second->end() ? &none : &m->second;
}

const std::string* FolderCache::Resolved(const std::string& text) const {
  auto it = resolved_.find(text);
  return it == resolved_.end() ? nullptr : &it->second;
}

void FolderCache::Remember(const std::string& text, const std::string& dir) {
  resolved_[text] = dir;
}

}  // namespace rovane
