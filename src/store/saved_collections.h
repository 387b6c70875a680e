#pragma once
// The 13 collections that save_db replaces, in the order it writes them. `timeline` belongs
// to the timeline sampler alone and is deliberately absent.
#include <array>
#include <string_view>

namespace brevlin {

inline constexpr std::array<std::string_view, 13> kSavedCollections = {
    "clients",  "projects",  "tasks",  "entries",     "invoices", "estimates", "expenses",
    "recurring", "templates", "favorites", "events", "savedReports", "activity",
};

}  // namespace brevlin
