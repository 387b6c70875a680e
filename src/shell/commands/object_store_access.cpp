#include "shell/commands/commands.h"

namespace brevlin {

backup::UploadQueue& upload_queue(CommandCall& call) {
  return call.context.uploads != nullptr ? *call.context.uploads : backup::default_upload_queue();
}

backup::SyncQueue& sync_queue(CommandCall& call) {
  return call.context.syncs != nullptr ? *call.context.syncs : backup::default_sync_queue();
}

backup::PutOptions put_options(CommandCall& call) {
  backup::PutOptions options = call.context.put_options != nullptr ? *call.context.put_options : backup::PutOptions{};
  options.stop = call.stop;
  return options;
}

}  // namespace brevlin
