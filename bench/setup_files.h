// Writing the files of a generated setup. Every failure throws
// std::runtime_error naming the file: a half-made setup is useless.
#pragma once

#include <string>

namespace rovane::bench {

void MakeDirs(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

// Where a generated setup keeps what the gateway is to do with it.
struct Site {
  int my_node = 7;     // WWIV node of the gateway: the queue is s7.NET
  int local_node = 1;  // the board behind it; carried in every gate mark
  int zone = 1, net = 100, node = 5;
};

// The global lines of FIDO.NET for `site`, ending before the area entries.
std::string ConfigHead(const Site& site);

}  // namespace rovane::bench
