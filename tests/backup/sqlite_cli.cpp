#include "sqlite_cli.h"

#include <cstdio>

namespace brevlin::testing {
namespace {

std::string sh(const std::string& arg) {
  std::string out = "'";
  for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

std::string sqlite3_cli(const std::string& file, const std::string& sql) {
  const std::string command = "sqlite3 -batch " + sh(file) + " " + sh(sql) + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "popen failed";
  std::string text;
  char buffer[4096];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
  pclose(pipe);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

}  // namespace brevlin::testing
