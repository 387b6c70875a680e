#pragma once
// The routes of the capture server. Each runs on the request's connection thread, opens its
// own database connection when it needs one, and replies at most once (a database that
// cannot be opened ends the request without a reply).
#include "capture/capture_request.h"

namespace brevlin::capture {

// The route whose method and path match exactly, or the "not found" reply.
void dispatch_capture_route(const CaptureRequest& request);

void route_ping(const CaptureRequest& request);
void route_status(const CaptureRequest& request);
void route_projects(const CaptureRequest& request);
void route_cli_log(const CaptureRequest& request);
void route_cli_start(const CaptureRequest& request);
void route_cli_stop(const CaptureRequest& request);
void route_cli_poll(const CaptureRequest& request);

}  // namespace brevlin::capture
