#pragma once
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/PostgresCluster.h"

namespace serversupport {

// Both storage engines, for tests instantiated over them.
inline const auto ENGINES = ::testing::Values(std::string("sqlite"), std::string("postgresql"));

// A new empty database of the engine: its --database text, or "" with the reason in why.
inline std::string NewDatabase(const std::string& engine, const std::filesystem::path& folder, std::string& why) {
  if (engine == "sqlite") return "sqlite:" + (folder / "server.db").string();
  PostgresCluster* cluster = PostgresCluster::Shared(why);
  if (!cluster) return "";
  return cluster->NewDatabase();
}

}  // namespace serversupport
