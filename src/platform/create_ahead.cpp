#include "platform/create_ahead.h"

#include <unistd.h>

#include <algorithm>
#include <utility>

#include "platform/hooks_armed.h"

namespace rovane {

CreateAhead::CreateAhead(std::vector<std::string> names, std::size_t ahead, Create create,
                         Remove remove)
    : names_(std::move(names)),
      made_(names_.size(), Expected<int>(-1)),
      done_(names_.size(), false),
      taken_(names_.size(), false),
      ahead_(std::max<std::size_t>(ahead, 1)),
      create_(std::move(create)),
      remove_(std::move(remove)) {
  for (std::size_t k = 0; k < names_.size(); ++k) index_.emplace(names_[k], k);
  if (names_.size() < 2 || TestHookArmed()) return;
  allowed_ = std::min(ahead_, names_.size());
  const auto run = [](void* self) -> void* {
    static_cast<CreateAhead*>(self)->Run();
    return nullptr;
  };
  // No thread: each file is created when taken, nothing else lost.
  started_ = ::pthread_create(&thread_, nullptr, run, this) == 0;
}

CreateAhead::~CreateAhead() {
  if (started_) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    // The thread only creates: once it ends, nothing of it is left to wait for.
    (void)::pthread_join(thread_, nullptr);
  }
  for (std::size_t k = 0; k < names_.size(); ++k) {
    if (!done_[k] || taken_[k] || !made_[k]) continue;
    // Never written: an empty file of this run's, read by no one.
    (void)::close(*made_[k]);
    remove_(names_[k]);
  }
}

void CreateAhead::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stop_ || next_ < allowed_; });
    if (stop_) return;
    const std::size_t k = next_;
    lock.unlock();
    Expected<int> made = create_(names_[k]);
    lock.lock();
    made_[k] = std::move(made);
    done_[k] = true;
    ++next_;
    changed_.notify_all();
    if (next_ == names_.size()) return;
  }
}

Expected<int> CreateAhead::Take(const std::string& name) {
  const auto at = index_.find(name);
  if (at == index_.end() || !started_) return create_(name);
  const std::size_t k = at->second;
  std::unique_lock<std::mutex> lock(mutex_);
  if (taken_[k]) return create_(name);  // taken before: made anew, as without the helper
  // The helper never goes back: a name it has not reached is created here
  // only once it is past it, so that no name is created twice.
  allowed_ = std::max(allowed_, std::min(k + ahead_, names_.size()));
  changed_.notify_all();
  changed_.wait(lock, [&] { return done_[k]; });
  taken_[k] = true;
  return made_[k];
}

}  // namespace rovane
