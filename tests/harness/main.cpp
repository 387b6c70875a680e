// brevlin-harness: the native commands without a window, for tests.
//   brevlin-harness call NAME JSON                 one command; prints "ok <reply JSON>" or
//                                                  "err <error text>" (exit 0 / 1)
//   brevlin-harness serve --port N [--static DIR]  HTTP on 127.0.0.1 (see routes.h); prints
//                                                  "listening <port>" once bound
//     [--capture-port N]                           also the capture server on that port (0:
//                                                  ephemeral), accepting the served page's
//                                                  origin; prints "capture <port>" first
//     [--sampler FILE --sampler-start MS]          also the timeline sampler, its frontmost
//                                                  windows read from FILE and its clock
//                                                  virtual from MS (see scripted_sampler.h)
//     [--smtp-ca FILE]                             mail TLS trusts the CA in FILE instead of
//                                                  the system's roots (a test's own SMTP peer)
// Commands see $HOME's database, a real opener, the X11 frontmost-window reader and no tray.
#include <cstdio>
#include <cstdlib>
#include <future>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "capture/capture_server.h"
#include "command_runner.h"
#include "http_server.h"
#include "shell/dispatch/dispatch.h"
#include "platform/frontmost_x11.h"
#include "platform/signals.h"
#include "routes.h"
#include "scripted_sampler.h"
#include "store/home.h"

namespace brevlin::harness {
namespace {

int usage() {
  std::cerr << "usage: brevlin-harness call NAME JSON\n"
               "       brevlin-harness serve --port N [--static DIR] [--capture-port N]\n"
               "                             [--sampler FILE --sampler-start MS] [--smtp-ca FILE]\n";
  return 2;
}

int call(CommandContext& context, const std::string& name, const std::string& args_text) {
  auto args = parse_json(args_text);
  if (!args) {
    std::cout << "err " << args.error() << "\n";
    return 1;
  }
  // One call and nothing else: a worker's reply may arrive on its own thread.
  CommandWorkers workers([](std::function<void()> task) { task(); });
  context.workers = &workers;
  std::promise<InvokeReply> replied;
  const bool handled = dispatch_command(command_table(), context, {name, std::move(*args), false},
                                        [&](InvokeReply value) { replied.set_value(std::move(value)); });
  if (!handled) {
    std::cout << "err unknown command " << name << "\n";
    return 1;
  }
  const InvokeReply reply = replied.get_future().get();
  workers.stop_and_join();
  if (reply.ok) {
    std::cout << "ok " << to_json_text(reply.value) << "\n";
    return 0;
  }
  std::cout << "err " << (reply.value.is_string() ? reply.value.get<std::string>() : to_json_text(reply.value))
            << "\n";
  return 1;
}

int serve(CommandContext& context, int argc, char** argv) {
  std::optional<int> port;
  std::optional<std::string> static_dir;
  std::optional<int> capture_port;
  std::optional<SamplerScript> sampler;
  for (int i = 2; i < argc; ++i) {
    const std::string flag = argv[i];
    if (i + 1 >= argc) return usage();
    if (flag == "--port") {
      port = std::atoi(argv[++i]);
    } else if (flag == "--static") {
      static_dir = argv[++i];
    } else if (flag == "--capture-port") {
      capture_port = std::atoi(argv[++i]);
    } else if (flag == "--sampler") {
      if (!sampler) sampler.emplace();
      sampler->path = argv[++i];
    } else if (flag == "--sampler-start") {
      if (!sampler) sampler.emplace();
      sampler->start_ms = std::atoll(argv[++i]);
    } else if (flag == "--smtp-ca") {
      context.smtp_ca_file = argv[++i];
    } else {
      return usage();
    }
  }
  if (!port || *port < 0 || *port > 65535) return usage();
  if (capture_port && (*capture_port < 0 || *capture_port > 65535)) return usage();
  auto server = HttpServer::bind(*port);
  if (!server) {
    std::cerr << "cannot listen on 127.0.0.1:" << *port << ": " << server.error() << "\n";
    return 1;
  }
  std::unique_ptr<capture::CaptureServer> capture;  // serves until the harness is killed
  if (capture_port) {
    // The page this harness serves polls the capture server from its own origin.
    const std::string page_origin = "http://127.0.0.1:" + std::to_string(server->port());
    auto started = capture::CaptureServer::start(
        {database_path(), static_cast<std::uint16_t>(*capture_port), {page_origin}});
    if (!started) {
      std::cerr << "cannot listen on 127.0.0.1:" << *capture_port << ": " << started.error() << "\n";
      return 1;
    }
    capture = std::move(*started);
    std::cout << "capture " << capture->port() << std::endl;
  }
  if (sampler) {
    if (sampler->path.empty() || sampler->start_ms <= 0) return usage();
    spawn_scripted_sampler(database_path(), *sampler);
  }
  CommandRunner runner(context);
  EventQueue events;
  std::cout << "listening " << server->port() << std::endl;
  std::thread([&] { server->serve(make_routes(runner, events, static_dir)); }).detach();
  runner.run();  // this thread plays the shell's main thread
}

}  // namespace
}  // namespace brevlin::harness

int main(int argc, char** argv) {
  using namespace brevlin;
  platform::ignore_file_size_signal();  // as the application does
  if (argc < 2) return harness::usage();
  DbPath db_path(database_path());
  std::unique_ptr<platform::Opener> opener = platform::make_xdg_opener();
  std::unique_ptr<platform::FrontmostReader> frontmost = platform::make_x11_frontmost_reader();
  CommandContext context;
  context.db_path = &db_path;
  context.opener = opener.get();
  context.frontmost = frontmost.get();
  const std::string mode = argv[1];
  if (mode == "call" && argc == 4) return harness::call(context, argv[2], argv[3]);
  if (mode == "serve") return harness::serve(context, argc, argv);
  return harness::usage();
}
