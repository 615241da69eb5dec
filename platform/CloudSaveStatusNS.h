#pragma once

/// Where the cloud copy stands.
namespace CloudSaveStatusNS {
enum CloudSaveStatus { Idle = 0, Uploading = 2, Done = 3, Failed = 4 };
}  // namespace CloudSaveStatusNS
