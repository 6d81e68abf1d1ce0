// The viewer's windows: its class names and the control ids of its button bar and topic pane
// (what a scripted session clicks with click-item).
#pragma once

namespace orv::help {

inline constexpr const char* kViewerClass = "Orv_HelpViewer";
inline constexpr const char* kTopicClass = "Orv_HelpTopic";

inline constexpr int kContentsButton = 101;
inline constexpr int kIndexButton = 102;
inline constexpr int kBackButton = 103;
inline constexpr int kSearchEdit = 104;
inline constexpr int kSearchButton = 105;
inline constexpr int kTopicPane = 110;

}  // namespace orv::help
