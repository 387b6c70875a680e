#include "store_bench_data.h"

#include <nlohmann/json.hpp>
#include <random>

namespace brevlin::bench {
namespace {

using Ordered = nlohmann::ordered_json;

constexpr std::int64_t kDayMs = 86'400'000;
constexpr std::int64_t kStartMs = 1'700'000'000'000;

class Maker {
 public:
  std::string id() {
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string out(8, '0');
    for (auto& c : out) c = kDigits[random_() % 36];
    return out;
  }
  std::string text(std::size_t length) {
    static const char* kWords[] = {"review", "client", "call", "draft", "fix", "layout", "invoice", "meeting",
                                   "über", "café", "notes", "plan", "design", "API", "tests", "deploy"};
    std::string out;
    while (out.size() < length) {
      if (!out.empty()) out += ' ';
      out += kWords[random_() % 16];
    }
    out.resize(length);
    while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) out.pop_back();
    if (!out.empty() && static_cast<unsigned char>(out.back()) >= 0xC0) out.pop_back();
    return out;
  }
  std::int64_t between(std::int64_t low, std::int64_t high) {
    return low + static_cast<std::int64_t>(random_() % static_cast<std::uint64_t>(high - low + 1));
  }
  double amount(int low, int high) { return static_cast<double>(between(low * 100, high * 100)) / 100.0; }

 private:
  std::mt19937_64 random_{20261216};
};

}  // namespace

std::string make_dataset_text() {
  Maker make;
  Ordered data = Ordered::object();
  std::vector<std::string> client_ids, project_ids, task_ids;

  Ordered clients = Ordered::array();
  for (int i = 0; i < 60; ++i) {
    client_ids.push_back(make.id());
    clients.push_back({{"id", client_ids.back()}, {"name", "Client " + std::to_string(i)}, {"email", "billing@example.com"},
                       {"currency", "€"}, {"address", make.text(40)}, {"archived", false}});
  }
  Ordered projects = Ordered::array();
  for (int i = 0; i < 250; ++i) {
    project_ids.push_back(make.id());
    Ordered rates = Ordered::array();
    for (int r = 0; r < 3; ++r) rates.push_back({{"from", kStartMs + r * 90 * kDayMs}, {"rate", make.amount(60, 140)}});
    projects.push_back({{"id", project_ids.back()}, {"clientId", client_ids[i % client_ids.size()]},
                        {"name", "Project " + std::to_string(i)}, {"rate", make.amount(60, 140)}, {"rateHistory", rates},
                        {"budgetHours", make.between(10, 400)}, {"color", "#3a7bd5"}, {"billable", true}});
  }
  Ordered tasks = Ordered::array();
  for (int i = 0; i < 800; ++i) {
    task_ids.push_back(make.id());
    tasks.push_back({{"id", task_ids.back()}, {"projectId", project_ids[i % project_ids.size()]},
                     {"name", make.text(24)}, {"done", i % 3 == 0}});
  }
  Ordered entries = Ordered::array();
  for (int i = 0; i < 30000; ++i) {
    const std::int64_t start = kStartMs + make.between(0, 365) * kDayMs + make.between(0, 40000) * 1000;
    entries.push_back({{"id", make.id()}, {"projectId", project_ids[make.between(0, 249)]},
                       {"taskId", task_ids[make.between(0, 799)]}, {"start", start},
                       {"end", start + make.between(600, 14400) * 1000}, {"note", make.text(60)},
                       {"billable", i % 7 != 0}, {"tags", Ordered::array({"dev"})}});
  }
  Ordered invoices = Ordered::array();
  for (int i = 0; i < 300; ++i) {
    Ordered lines = Ordered::array();
    for (int l = 0; l < 6; ++l)
      lines.push_back({{"description", make.text(40)}, {"quantity", make.amount(1, 20)}, {"rate", make.amount(60, 140)},
                       {"kind", "time"}});
    invoices.push_back({{"id", make.id()}, {"number", "INV-" + std::to_string(1000 + i)},
                        {"clientId", client_ids[i % client_ids.size()]}, {"issued", kStartMs + i * kDayMs},
                        {"due", kStartMs + (i + 30) * kDayMs}, {"status", "sent"}, {"lines", lines},
                        {"taxRate", 19}, {"payments", Ordered::array()}, {"notes", make.text(50)}});
  }
  Ordered expenses = Ordered::array();
  for (int i = 0; i < 2000; ++i)
    expenses.push_back({{"id", make.id()}, {"projectId", project_ids[i % project_ids.size()]},
                        {"date", "2026-0" + std::to_string(1 + i % 9) + "-1" + std::to_string(i % 10)},
                        {"amount", make.amount(5, 900)}, {"category", "travel"}, {"note", make.text(40)},
                        {"billable", i % 2 == 0}});
  Ordered events = Ordered::array();
  for (int i = 0; i < 3000; ++i) {
    const std::int64_t start = kStartMs + make.between(0, 365) * kDayMs;
    events.push_back({{"id", make.id()}, {"title", make.text(30)}, {"start", start}, {"end", start + 3600000},
                      {"source", "calendar.ics"}});
  }
  Ordered activity = Ordered::array();
  for (int i = 0; i < 500; ++i)
    activity.push_back({{"id", make.id()}, {"at", kStartMs + i * 60000}, {"kind", "entry"}, {"text", make.text(50)}});

  data["settings"] = {{"businessName", "Bench Studio"}, {"currency", "€"}, {"roundingMinutes", 15},
                      {"invoicePrefix", "INV-"}, {"persona", "developer"}};
  data["clients"] = clients;
  data["projects"] = projects;
  data["tasks"] = tasks;
  data["entries"] = entries;
  data["invoices"] = invoices;
  data["estimates"] = Ordered::array();
  data["expenses"] = expenses;
  data["recurring"] = Ordered::array();
  data["templates"] = Ordered::array();
  data["favorites"] = Ordered::array();
  data["events"] = events;
  data["savedReports"] = Ordered::array();
  data["activity"] = activity;
  return data.dump();
}

std::string with_one_entry_changed(const std::string& dataset_text) {
  Ordered data = Ordered::parse(dataset_text);
  data["entries"][12345]["note"] = "changed while benchmarking";
  return data.dump();
}

}  // namespace brevlin::bench
