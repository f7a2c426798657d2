// New files of one directory created by a helper thread ahead of the one
// that writes them: the export stages each message of an area under a
// name known before the message is converted, and creating a file costs
// more of the processor than writing it. The writer takes each file as
// it comes to it, with the result the create had; it sees the same
// failure it would have had creating the file itself, only earlier.
//
// Where a test hook is armed (a crash point, an injected fault, the
// power-cut model; test builds only) nothing is created ahead: each file
// is created when taken, in the calling thread, so that the Nth step a
// test picks is the same step in every run.
#pragma once

#include <pthread.h>

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/result.h"

namespace rovane {

class CreateAhead {
 public:
  // `create` makes one new file of the directory and gives its open
  // descriptor (called from the helper thread, or from Take); `remove`
  // takes one created and never taken away again (from the destructor).
  // Neither may throw.
  using Create = std::function<Expected<int>(const std::string& name)>;
  using Remove = std::function<void(const std::string& name)>;

  // Starts creating `names`, in order, at most `ahead` past the last one
  // taken.
  CreateAhead(std::vector<std::string> names, std::size_t ahead, Create create, Remove remove);
  // Closes and removes what was created and never taken.
  ~CreateAhead();
  CreateAhead(const CreateAhead&) = delete;
  CreateAhead& operator=(const CreateAhead&) = delete;

  // The file `name`, as `create` made it (made now where it is not one of
  // the names, or was not reached ahead). Names passed over stay for the
  // destructor to remove.
  Expected<int> Take(const std::string& name);

 private:
  void Run();

  std::vector<std::string> names_;
  std::map<std::string, std::size_t> index_;
  std::vector<Expected<int>> made_;
  std::vector<bool> done_, taken_;
  std::size_t ahead_;
  Create create_;
  Remove remove_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t next_ = 0;     // the next name the helper creates
  std::size_t allowed_ = 0;  // the helper stops before this one
  bool stop_ = false;
  bool started_ = false;
  pthread_t thread_{};
};

}  // namespace rovane
