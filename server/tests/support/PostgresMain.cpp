// driftline_test_postgres start|stop FILE: the test runner's PostgreSQL, started once for
// every server test and stopped after them; FILE names its folder, or "skip: REASON".
#include <cstdio>
#include <fstream>
#include <string>

#include "support/PostgresCluster.h"

int main(int argc, char** argv) {
  if (argc != 3 || (std::string(argv[1]) != "start" && std::string(argv[1]) != "stop")) {
    std::fprintf(stderr, "usage: driftline_test_postgres start|stop FILE\n");
    return 2;
  }
  std::string file = argv[2];
  if (std::string(argv[1]) == "stop") {
    std::ifstream in(file);
    std::string folder;
    std::getline(in, folder);
    if (!folder.empty() && !folder.starts_with("skip: ")) serversupport::PostgresCluster::StopFolder(folder);
    std::remove(file.c_str());
    return 0;
  }
  std::string why;
  auto cluster = serversupport::PostgresCluster::Start(why);
  std::ofstream out(file, std::ios::trunc);
  if (!cluster) {
    out << "skip: " << why << "\n";
    std::printf("PostgreSQL cannot start here, its tests skip themselves: %s\n", why.c_str());
    return 0;
  }
  cluster->Keep();
  out << cluster->Folder() << "\n";
  std::printf("PostgreSQL runs in %s\n", cluster->Folder().c_str());
  return 0;
}
