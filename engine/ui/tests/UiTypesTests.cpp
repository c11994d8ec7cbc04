/*
 * Covers the route by which content data becomes live UI: components created by registered name,
 * fields written through reflection, and a slider prefab loaded from JSON and instantiated under a
 * canvas. Both tests call RegisterUiTypes themselves, so neither relies on the other having run
 * first.
 */
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/UiTypes.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(UiTypes, ContentCreatesUiComponentsByNameAndSetsTheirFields)
{
    RegisterUiTypes();
    const char* names[] = {"engine.RectTransform", "engine.Canvas", "engine.CanvasScaler", "engine.CanvasGroup",
                           "engine.RectMask2D", "engine.Image", "engine.RawImage", "engine.Text", "engine.Button",
                           "engine.Toggle", "engine.Slider", "engine.ScrollRect", "engine.Dropdown",
                           "engine.LayoutElement", "engine.HorizontalLayoutGroup", "engine.VerticalLayoutGroup",
                           "engine.ContentSizeFitter"};
    for (const char* name : names) {
        std::string error;
        EXPECT_NE(TypeRegistry::Create<Component>(name, &error), nullptr) << name << ": " << error;
    }

    // Writing through a registered property goes through the setter (clamped like code would be).
    std::unique_ptr<Image> image = TypeRegistry::Create<Image>("engine.Image");
    ASSERT_NE(image, nullptr);
    const FieldInfo* fill = TypeOf<Image>().FindField("fillAmount");
    ASSERT_NE(fill, nullptr);
    // The callback gets an untyped pointer to the value, so its cast has to match the field's
    // type, float here. The 3.0 it writes must come back as 1.0, which shows that the write did
    // not bypass the clamp.
    fill->Write(image.get(), [](void* value) {
        *static_cast<float*>(value) = 3.0f;
        return true;
    });
    EXPECT_FLOAT_EQ(image->FillAmount(), 1.0f);
    const FieldInfo* alignment = TypeOf<Text>().FindField("alignment");
    ASSERT_NE(alignment, nullptr);
    // The reported kind must tell enums and object references apart from plain values.
    EXPECT_EQ(alignment->Type().kind, ValueKind::Enum);
    const FieldInfo* content = TypeOf<ScrollRect>().FindField("content");
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->Type().kind, ValueKind::ObjectRef);
}

} // namespace

#include "UiTestSupport.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Prefab.h"

#include <filesystem>
#include <fstream>

namespace {

class UiPrefabs : public engine::uitest::UiFixture {};

TEST_F(UiPrefabs, PrefabBuildsAWiredSliderThatCopiesKeepWired)
{
    RegisterUiTypes();
    const std::filesystem::path root = std::filesystem::path(::testing::TempDir()) / "ui_prefab_content";
    std::filesystem::create_directories(root);
    // The stream is a temporary, so it is closed at the end of this statement and the file is
    // complete before LoadPrefab reads it. The slider's fillRect refers to the child by its id, 2,
    // and the child's upper anchor of 0.5 agrees with a value of 5 in the range 0 to 10.
    std::ofstream(root / "Volume.prefab.json") << R"({"root": {
      "name": "Volume",
      "components": [
        {"$type": "engine.RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [200, 20]},
        {"$type": "engine.Image", "color": {"r": 0.5, "g": 0.5, "b": 0.5, "a": 1}},
        {"$type": "engine.Slider", "minValue": 0, "maxValue": 10, "value": 5, "fillRect": {"$ref": 2}}
      ],
      "children": [
        {"id": 2, "name": "Fill", "components": [
          {"$type": "engine.RectTransform", "anchorMin": [0, 0], "anchorMax": [0.5, 1], "sizeDelta": [0, 0], "pivot": [0, 0]},
          {"$type": "engine.Image"}
        ]}
      ]
    }})";
    AssetDatabase assets(root, &engine);
    std::string error;
    std::shared_ptr<Prefab> prefab = assets.LoadPrefab("Volume.prefab.json", &error);
    ASSERT_NE(prefab, nullptr) << error;

    Canvas* canvas = MakeCanvas();
    Frames();
    SceneObject* copy = prefab->Instantiate(canvas->GetTransform());
    ASSERT_NE(copy, nullptr);
    auto* slider = copy->GetComponent<Slider>();
    ASSERT_NE(slider, nullptr);
    RectTransform* fill = slider->FillRect();
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->GetSceneObject()->GetTransform()->Parent(), copy->GetTransform()) << "wired to the copy's child";
    EXPECT_FLOAT_EQ(slider->Value(), 5.0f);
    // 2.5 out of 10 fills a quarter of the track. The 200-unit track is centred on the 800-wide
    // screen and starts at x 300, so the fill runs from 300 to 350.
    slider->SetValue(2.5f);
    // The layout is run directly, with no engine frame, before the corners are read.
    ui->UpdateLayout();
    Vector3 corners[4];
    fill->GetWorldCorners(corners);
    EXPECT_NEAR(corners[0].x, 300.0f, 1e-3f);
    EXPECT_NEAR(corners[2].x, 350.0f, 1e-3f) << "a quarter of the 200-unit track";
}

} // namespace
