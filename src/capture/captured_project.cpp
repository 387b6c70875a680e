#include "capture/captured_project.h"

#include "capture/text.h"
#include "capture/unique_insert.h"
#include "store/meta.h"
#include "store/transaction.h"

namespace brevlin::capture {

std::optional<std::string> find_project_by_name(Db& db, const std::string& name) {
  auto stmt = db.prepare("SELECT id,data FROM items WHERE collection='projects'");
  if (!stmt) return std::nullopt;
  for (;;) {
    auto row = stmt->step();
    if (!row || !*row) return std::nullopt;
    const auto id = stmt->text(0);
    const auto data = stmt->text(1);
    if (!id || !data) continue;
    const Json project = parse_json_or_discarded(*data);
    if (!project.is_object()) continue;
    const auto found = project.find("name");
    if (found != project.end() && found->is_string() &&
        equals_ignoring_ascii_case(found->get_ref<const std::string&>(), name)) {
      return std::string(*id);
    }
  }
}

Result<std::string> create_captured_project(Db& db, const std::string& name) {
  const std::string now = std::to_string(now_secs());
  auto client = insert_unique_row(db, "clients", 0, "cap" + now, [](const std::string& id) {
    return Json{{"address", ""}, {"defaultRate", 0}, {"email", ""}, {"id", id}, {"name", "Captured"}};
  });
  const std::string client_id = client ? *client : "cap" + now;
  return insert_unique_row(db, "projects", 99, "capt" + now, [&](const std::string& id) {
    return Json{{"archived", false}, {"clientId", client_id}, {"id", id}, {"name", name}, {"rate", 0}};
  });
}

Result<std::string> find_or_create_project(Db& db, const std::string& name) {
  Result<std::string> project = fail("no project");
  const Status committed = in_immediate_transaction(db, [&]() -> Status {
    if (auto found = find_project_by_name(db, name)) {
      project = *found;
    } else {
      // A failed project insert undoes only itself: the client made for it is committed.
      project = create_captured_project(db, name);
    }
    return {};
  });
  if (!committed) return fail(committed.error());
  return project;
}

}  // namespace brevlin::capture
