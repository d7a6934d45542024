// The demo school's media files, as agreed between the content tool that makes them and the
// reference server that refers to them in its demo data. Both sides' tests check against it.
#pragma once
#include <set>
#include <string>

namespace testsupport {

inline const std::set<std::string> kDemoMediaFiles = {
    "maps/campus_main.png", "maps/campus_garden.jpg", "points/library.png", "points/garden.png",
    "points/gym.png", "points/lab.png", "news/news1.jpg", "news/news2.jpg", "ext/ext1.png",
    "ext/ext2.png", "dict/apple.png", "dict/apple.mp3", "dict/book.png", "dict/book.mp3",
    "dict/tree.png", "dict/tree.mp3", "dict/cat.png", "dict/cat.mp3", "audio/right.mp3",
    "audio/wrong.mp3", "audio/pass.mp3", "audio/hint1.mp3", "audio/hint2.mp3", "audio/welcome.mp3",
    "audio/lab_welcome.mp3", "audio/flower.mp3", "audio/clock.mp3", "audio/bench.mp3",
    "audio/cat.mp3", "video/intro.mp4", "video/plant.mp4", "video/help.mp4", "targets/leaf.jpg",
    "targets/flower.jpg", "targets/bench.jpg", "targets/clock.jpg", "pano/pano_gate.jpg",
    "pano/pano_hall.jpg", "pano/pano_field.jpg", "npc/teacher.png", "npc/owl.png",
    "cards/card1.png", "cards/gate.png", "cards/flower.png", "cards/bench.png", "armedia.zip",
    "argame.zip", "mission.zip", "android_cat", "android_clock",
    // The mission's character videos, at the head of the content list.
    "video/hint_ar.mp4", "video/hint_read.mp4", "video/hint_link.mp4", "video/hint_choose.mp4",
    "video/hint_combine.mp4", "video/hint_spell.mp4"};

}  // namespace testsupport
