/*
 * Lays a word out as a path of neighbouring letter tiles and checks the tiles the pupil links in
 * one stroke. SetUI splits the word and SetGameUI builds the grid, trying random paths until one
 * fits and then filling the other tiles. Update follows the finger: CheckUItouch gathers letters
 * in NowAns, ImageLink draws the lines, and lifting the finger starts ShowResult. isLock shuts
 * input while a grid is built or a result shows; isFin marks a right answer, without which CloseUI
 * does not move on.
 */
#include "app/mission/mission_link_ctrl.h"

#include <algorithm>
#include <cmath>

#include "app/kit/mission_letters.h"
#include "app/mission/mission_ctrl.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/raycast.h"

namespace app {

using quiz::Show;
using quiz::Tint;

namespace {

// Index steps to the eight tiles around one, in a grid five to a row. At a row's end a step lands
// in another row (tile 4 plus 1 is tile 5), so SetArounds also compares positions.
constexpr int kOffsets[] = {-6, -5, -4, -1, 1, 4, 5, 6};
constexpr float kLineHeight = 10;
constexpr float kNoTimeLimit = 99999;

void Erase(std::vector<std::string>& letters, const std::string& letter) {
    auto found = std::find(letters.begin(), letters.end(), letter);
    if (found != letters.end()) letters.erase(found);
}

std::vector<std::string> Alphabet() {
    std::vector<std::string> out;
    for (char c = 'a'; c <= 'z'; ++c) out.emplace_back(1, c);
    return out;
}

}  // namespace

// The number must be the tile's index in MyAlphas, and all tiles need their position noted before
// the first SetArounds, which compares MyPos across tiles.
void MissionLinkAlpha::SetNum(int nowNum) {
    MyNum = nowNum;
    MyPos = gameObject().rect.anchoredPosition;
}

void MissionLinkAlpha::SetArounds() {
    SetUI("");
    isSet = false;
    // The letter and isSet are cleared on every call, but a neighbour list once found is kept, so
    // the tiles must stay where they were.
    if (!MyArounds.empty() || !MyCtrl) return;
    const auto& tiles = MyCtrl->MyAlphas;
    for (int offset : kOffsets) {
        const int k = MyNum + offset;
        if (k < 0 || k >= static_cast<int>(tiles.size())) continue;
        MissionLinkAlpha* other = tiles[static_cast<size_t>(k)];
        if (std::abs(other->MyPos.x - MyPos.x) <= kNearX &&
            std::abs(other->MyPos.y - MyPos.y) <= kNearY)
            MyArounds.push_back(other);
    }
}

void MissionLinkAlpha::SetLinked(bool linked) {
    gameObject().tag = linked ? MissionLinkCtrl::kLinkedTag : MissionLinkCtrl::kLinkTag;
    Tint(MyFace, FaceColor[linked ? 1 : 0]);
}

void MissionLinkAlpha::SetUI(const std::string& nowTxt) {
    if (MyAlpha) MyAlpha->text = nowTxt;
}

// Tries random neighbours, at most kPicks times, and may miss a free one; null then makes
// LayOutPath give up this layout. The caller marks the returned tile as set.
MissionLinkAlpha* MissionLinkAlpha::SetNext() const {
    if (MyArounds.empty()) return nullptr;
    for (int pick = 0; pick < kPicks; ++pick) {
        MissionLinkAlpha* next = MyArounds[PickIndex(MyArounds.size())];
        if (!next->isSet) return next;
    }
    return nullptr;
}

void MissionLinkCtrl::SetUI(int nowNum) {
    if (!MyCtrl || nowNum < 0 || nowNum >= MyCtrl->QuestionCount()) return;
    const api::PointQues& q = MyCtrl->Questions()[nowNum];
    MyNum = nowNum;
    letters_ = SplitLetters(q.answer_title);
    TakeTiles();
    const size_t tiles = MyAlphas.size();
    if (letters_.size() < 2 || letters_.size() > tiles) {
        PassOver("has " + std::to_string(letters_.size()) + " letters for a grid of " +
                 std::to_string(tiles) + " tiles (two at least)");
        return;
    }
    isFin = false;
    NowWord = q.answer_title;
    // Done before SetCharacter, so a question passed over does not use up the kind's one character
    // video. PassOver has already moved the mission on when it returns, so nothing may follow it
    // here.
    if (!SetGameUI()) {
        PassOver("found no path for \"" + NowWord + "\" in " + std::to_string(MaxLayouts) +
                 " layouts");
        return;
    }
    MyCtrl->SetCharacter(q.mode);
    Show(MissionLink, true);
    Show(MissionLinkQuesRoot, true);
    Show(MissionLinkIsRightMask, false);
    Tint(MissionLinkNext, LinkNextState[0]);
    if (MissionLinkQues) MissionLinkQues->text = q.question_title;
}

void MissionLinkCtrl::TakeTiles() {
    if (!MyAlphas.empty() || !AlphRoot) return;
    for (auto& child : AlphRoot->children())
        if (auto* tile = child->GetComponent<MissionLinkAlpha>()) {
            tile->SetNum(static_cast<int>(MyAlphas.size()));
            MyAlphas.push_back(tile);
        }
}

void MissionLinkCtrl::PassOver(const std::string& why) {
    // Cleared first: the mission's PassOver opens the next question at once, perhaps on this same
    // stage, and clearing afterwards would hide it.
    ClearStage();
    if (MyCtrl) MyCtrl->PassOver("letter-link", MyNum, why);
}

bool MissionLinkCtrl::SetGameUI() {
    ImageUnLink();
    isLock = true;
    TimeCount = kNoTimeLimit;
    NowAns.clear();
    TakeTiles();
    const auto top = *std::max_element(StartPool.begin(), StartPool.end());
    if (static_cast<size_t>(top) >= MyAlphas.size() || letters_.size() > MyAlphas.size())
        return false;
    // One path after the other, never from inside the last: a word that keeps running into
    // corners costs layouts, not stack.
    int abandoned = 0;
    for (; abandoned < MaxLayouts; ++abandoned) {
        if (LayOutPath()) break;
    }
    if (abandoned > 0) engine::Debug::Log("Failed Find: " + std::to_string(abandoned) + " layouts");
    // Equal only when no try worked: success on the third try leaves abandoned at 2. On failure
    // isLock stays set and the caller passes the question over.
    if (abandoned == MaxLayouts) {
        for (MissionLinkAlpha* tile : MyAlphas) tile->SetArounds();
        return false;
    }
    FillFreeTiles();
    isLock = false;
    return true;
}

// Starts afresh each time, with the tiles emptied and the alphabet whole again. A dead end returns
// false and leaves a half path, which the next try or SetGameUI clears.
bool MissionLinkCtrl::LayOutPath() {
    for (MissionLinkAlpha* tile : MyAlphas) tile->SetArounds();
    GameAlpha = Alphabet();
    AlphaNum = 0;
    Erase(GameAlpha, letters_[0]);
    MissionLinkAlpha* tile = MyAlphas[static_cast<size_t>(StartPool[PickIndex(StartPool.size())])];
    tile->isSet = true;
    tile->SetUI(letters_[0]);
    // AlphaNum is the index of the last letter placed. For "cat" it starts at 0, SetAlpha places
    // letters 1 and 2, and the loop ends because 3 is not below 3.
    while (static_cast<size_t>(AlphaNum) + 1 < letters_.size()) {
        MissionLinkAlpha* next = tile->SetNext();
        if (!next) return false;
        next->isSet = true;
        SetAlpha(*next);
        tile = next;
    }
    return true;
}

void MissionLinkCtrl::SetAlpha(MissionLinkAlpha& nowAlpha) {
    AlphaNum += 1;
    const std::string& letter = letters_[static_cast<size_t>(AlphaNum)];
    Erase(GameAlpha, letter);
    nowAlpha.SetUI(letter);
}

// Letters may repeat. With at most one tile per letter of the word there is always a letter
// left for a free tile: 26 letters less the word's are more than the tiles the word leaves.
void MissionLinkCtrl::FillFreeTiles() {
    // The word's own letters are gone from the pool, so for "cat" no free tile shows c, a or t.
    if (GameAlpha.empty()) return;
    for (MissionLinkAlpha* tile : MyAlphas)
        if (!tile->isSet) tile->SetUI(GameAlpha[PickIndex(GameAlpha.size())]);
}

bool MissionLinkCtrl::InputOpen() const {
    if (!MyCtrl) return true;
    // The panel is tested besides isPause, because closing the leave panel clears that flag even
    // with the character panel still up.
    const bool hintShown =
        MyCtrl->MissionCharacterHint && MyCtrl->MissionCharacterHint->activeInHierarchy();
    return !hintShown && !MyCtrl->isPause;
}

void MissionLinkCtrl::Update() {
    if (!quiz::Shown(MissionLink) || isFin) return;
    // A finger already down while input was shut (the tap that closed the character video, a
    // finger left on the grid while a wrong word showed) links nothing until it is lifted.
    if (isLock || !InputOpen()) {
        fingerHeldOver_ = engine::Input::touchCount() > 0;
        return;
    }
    if (fingerHeldOver_) {
        if (engine::Input::touchCount() > 0) return;
        fingerHeldOver_ = false;
    }
    if (CheckUItouch()) {
        ImageLink();
    } else if (!LineObjs.empty()) {
        // Set before the task starts, so the next Update cannot check the same stroke twice. A
        // finger lifted without having met a tile leaves no lines and is not an answer.
        isLock = true;
        StartTask(ShowResult());
    }
    if (MissionLinkTimeCount)
        MissionLinkTimeCount->text = std::to_string(static_cast<int>(TimeCount)) + "s";
}

// Tells whether a finger is down, not whether it met a tile; NowHitObj is null if it met no new
// one. Changing the tag lets a tile join the word only once per stroke.
bool MissionLinkCtrl::CheckUItouch() {
    NowHitObj = nullptr;
    if (engine::Input::touchCount() == 0) return false;
    for (engine::GameObject* hit : engine::RaycastAll(engine::Input::GetTouch(0).position)) {
        if (hit->tag != kLinkTag) continue;
        NowHitObj = hit;
        HitObjs.push_back(hit);
        hit->tag = kLinkedTag;
        if (auto* tile = hit->GetComponent<MissionLinkAlpha>()) {
            tile->SetLinked(true);
            if (tile->MyAlpha) NowAns += tile->MyAlpha->text;
        }
    }
    return true;
}

// Into the frame of the lines (the grid's), wherever the grid sits and however it is scaled.
void MissionLinkCtrl::GetTouchPos() {
    if (engine::Input::touchCount() != 1 || !MissionLinkLines) return;
    const auto toGrid = engine::PlacementOf(*MissionLinkLines).toCanvas.Inverse();
    if (!toGrid) return;
    MyTouchPos = toGrid->Apply(engine::ScreenToCanvas(engine::Input::GetTouch(0).position));
}

void MissionLinkCtrl::TurnSegment(engine::GameObject& segment, engine::Vec2 from,
                                  engine::Vec2 to) const {
    // The segment starts at from, is as long as the distance and is turned towards to: (0,0) to
    // (30,40) gives a width of 50 and about 53 degrees.
    const engine::Vec2 d = to - from;
    segment.rect.anchoredPosition = from;
    segment.rect.sizeDelta = {d.Magnitude(), kLineHeight};
    segment.rect.rotationZ = d == engine::Vec2{} ? 0 : std::atan2(d.y, d.x) * 180 / 3.14159265f;
}

void MissionLinkCtrl::ImageLink() {
    GetTouchPos();
    // The last segment is open and follows the finger; on reaching a new tile it is pinned there
    // and another open one starts. LineNum is its index in LineObjs, and LastHitObj is set
    // whenever LineNum is 0 or more.
    if (LastHitObj && LineNum >= 0)
        TurnSegment(*LineObjs[static_cast<size_t>(LineNum)], LastHitObj->rect.anchoredPosition,
                    MyTouchPos);
    if (!NowHitObj || NowHitObj == LastHitObj || !LinkLine || !MissionLinkLines) return;
    if (LineNum >= 0)
        TurnSegment(*LineObjs[static_cast<size_t>(LineNum)], LastHitObj->rect.anchoredPosition,
                    NowHitObj->rect.anchoredPosition);
    LastHitObj = NowHitObj;
    engine::GameObject& segment = engine::Engine::Get().Instantiate(*LinkLine, MissionLinkLines);
    segment.SetActive(true);
    segment.rect.localScale = {1, 1, 1};
    TurnSegment(segment, NowHitObj->rect.anchoredPosition, NowHitObj->rect.anchoredPosition);
    LineNum += 1;
    LineObjs.push_back(&segment);
}

void MissionLinkCtrl::ImageUnLink() {
    if (!LastHitObj && LineObjs.empty() && HitObjs.empty()) return;
    LastHitObj = nullptr;
    LineNum = -1;
    for (engine::GameObject* segment : LineObjs) engine::Destroy(*segment);
    LineObjs.clear();
    // Tiles get their tag back as well as their colour, or CheckUItouch would not take them in the
    // next stroke.
    for (engine::GameObject* hit : HitObjs) {
        hit->tag = kLinkTag;
        if (auto* tile = hit->GetComponent<MissionLinkAlpha>()) tile->SetLinked(false);
    }
    HitObjs.clear();
}

engine::Task MissionLinkCtrl::ShowResult() {
    // The open segment ran only from the final tile to the finger; without it three tiles keep two
    // lines.
    if (!LineObjs.empty()) {
        engine::Destroy(*LineObjs.back());
        LineObjs.pop_back();
        LineNum -= 1;
    }
    const bool right = NowAns == NowWord;
    const size_t i = right ? 1 : 0;
    for (engine::GameObject* segment : LineObjs)
        Tint(segment->GetComponent<engine::Image>(), LineColor[i]);
    Show(MissionLinkIsRightMask, true);
    if (MissionLinkIsRight) {
        MissionLinkIsRight->text = IsRightIcon[i];
        MissionLinkIsRight->color = IsRightColor[i];
    }
    quiz::PlaySound(MyAudio, right ? CorrectSound : WrongSound);
    if (right) {
        isFin = true;
        Tint(MissionLinkNext, LinkNextState[1]);
        co_return;
    }
    if (MyCtrl) MyCtrl->TextWrongCount += 1;
    // isLock is still set during the wait; SetGameUI opens input again with a new grid for the
    // same word.
    co_await engine::WaitForSeconds(kWrongShowSeconds);
    Show(MissionLinkIsRightMask, false);
    if (!SetGameUI()) PassOver("found no new path for \"" + NowWord + "\"");
}

// What ending and leaving share: input shut, lines gone, letters cleared, the stage hidden.
void MissionLinkCtrl::ClearStage() {
    isLock = true;
    ImageUnLink();
    for (MissionLinkAlpha* tile : MyAlphas) tile->SetArounds();
    Show(MissionLinkIsRightMask, false);
    Show(MissionLink, false);
}

// Moves on only after a right answer and while the panel shows, so a second tap does nothing. The
// stage is cleared before GenUI, which may open the next question on it.
void MissionLinkCtrl::CloseUI() {
    if (!isFin || !PanelShown()) return;
    ClearStage();
    if (MyCtrl) MyCtrl->GenUI();
}

// Does not call GenUI, because the mission itself is being closed.
void MissionLinkCtrl::MissionCloseUI() {
    StopAllTasks();  // a wrong word's new grid is not laid out behind the pupil's back
    ClearStage();
}

}  // namespace app
