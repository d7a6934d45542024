// Photo capture of AR multimedia: a copy of the scanned picture's model stands in front of the
// camera; the pupil moves it with one finger (ARPhotoTouch) and turns and scales it with two,
// takes a picture of the AR view, looks at it, and saves it into the device's shared pictures.
#pragma once
#include <array>
#include <memory>
#include <string>

#include "engine/assets/texture.h"
#include "engine/audio/audio_clip.h"
#include "engine/render/view3d.h"
#include "engine/task/task.h"
#include "engine/ui/widgets.h"

namespace app {

class ARPhotoTouch;
class AudioRoot;
class DynamicDataSetLoader;

class ARPhotoCtrl : public engine::Component {
  public:
    static constexpr float kStartScale = 0.0225f;
    static constexpr float kSaveMsgSeconds = 2;
    static constexpr engine::Vec3 kAnchorHome{0, 0, 0.25f};
    inline static const std::string kThemeTag = "theme";

    ARPhotoTouch* MyTouch = nullptr;  // enabled only while posing
    AudioRoot* MyAudio = nullptr;
    DynamicDataSetLoader* MyLoader = nullptr;
    // The AR view a picture is taken from: the camera picture with the model, rendered at the
    // screen's size into ARTexture when the shutter is pressed.
    engine::View3D* ARView = nullptr;
    std::shared_ptr<engine::Texture2D> ARTexture;
    engine::GameObject* ARCameraPoint = nullptr;  // the model's place in front of the camera
    engine::GameObject* ARPhotoRoot = nullptr;
    engine::GameObject* ARPhotoViewRoot = nullptr;
    engine::RawImage* ARPhotoImage = nullptr;
    engine::GameObject* ARPhotoSaveMsg = nullptr;
    engine::Text* ARPhotoSaveMsgText = nullptr;
    // What the message says after a write that worked (0) and one that did not (1).
    std::array<std::string, 2> SaveMsgTexts;
    std::shared_ptr<engine::AudioClip> CameraSound;
    std::shared_ptr<engine::Texture2D> NowPic;
    engine::GameObject* NowTheme = nullptr;
    float NowThemeAngle = 0;
    engine::Vec3 ZoomVector{0.1f, 0.1f, 0.1f};
    engine::Vec2 ZoomRange{0.02f, 0.06f};
    bool isCheck = false;
    std::string lastSaved;  // the file the last save wrote; empty when it failed

    void Awake() override;
    void Update() override;

    void SetUI(const engine::GameObject& nowObj);
    void SoundPlay();
    void TakePic();
    void SavePic();
    void ClosePhotoUI();
    void CloseUI();
    void OpenPhotoUI();
    engine::Task WaitSaveMsg();
    void ScanFile(const std::vector<std::string>& path);

  private:
    void Pose(bool on);
    void ApplyGestures();
    void DropTheme();
    // Bumped when the photo view or posing ends: an older save message then ends quietly.
    int round_ = 0;
};

}  // namespace app
