#include <iostream>
#include <string>
#include <vector>

#include "driver/driver.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  std::vector<std::string> args(argv, argv + argc);
  rovane::RunState rs;
  rs.out = &std::cout;
  int status = rovane::RunMain(rs, args);
  std::cout.flush();
  return status;
}
