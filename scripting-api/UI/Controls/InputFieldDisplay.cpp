#include "scripting-api/UI/Controls/InputField.h"

#include "scripting-api/UI/Graphics/Text.h"
#include "scripting-api/UI/Layout/LayoutElement.h"
#include "scripting-api/ZemraEngine/Camera.h"
#include "scripting-api/ZemraEngine/Canvas.h"
#include "scripting-api/ZemraEngine/Geometry.h"
#include "scripting-api/ZemraEngine/Input.h"
#include "scripting-api/ZemraEngine/Mathf.h"
#include "scripting-api/ZemraEngine/RectTransform.h"
#include "scripting-api/ZemraEngine/Services.h"

#include <algorithm>
#include <string>

// The input field's display: text positions from points, the label and the window of the text it
// shows, and the caret's and the selection's geometry.

namespace ZemraEngine::UI
{
// ---- Positions from points ----------------------------------------------------------------

Vector2 InputField::ScreenToLocal(Vector2 screen)
{
    Canvas* canvas = LiveTextComponent()->canvas();
    if (!ZemraEngine::Object::Alive(canvas))
        return screen;
    Transform* textTransform = m_TextComponent->transform();
    Vector3 pos = Vector3::zero();
    if (canvas->renderMode() == 0)
        pos = textTransform->InverseTransformPoint(Vector3(screen.x, screen.y, 0.0f));
    else if (Camera* camera = canvas->worldCamera(); ZemraEngine::Object::Alive(camera))
    {
        const Ray mouseRay = camera->ScreenPointToRay(Vector3(screen.x, screen.y, 0.0f));
        const Plane plane(textTransform->forward(), textTransform->position());
        float dist = 0.0f;
        (void)plane.Raycast(mouseRay, dist);
        pos = textTransform->InverseTransformPoint(mouseRay.GetPoint(dist));
    }
    return Vector2(pos.x, pos.y);
}

int32_t InputField::GetUnclampedCharacterLineFromPosition(Vector2 pos, TextGenerator* generator)
{
    if (!multiLine())
        return 0;
    float height = m_TextComponent->rectTransform()->rect().yMax();
    if (pos.y > height)
        return -1;
    const float pixelsPerUnit = m_TextComponent->pixelsPerUnit();
    zrt::List<UILineInfo>* lines = generator->lines();
    for (int32_t i = 0; i < lines->Count(); ++i)
    {
        const float lineHeight = float((*lines)[i].height) / pixelsPerUnit;
        if (pos.y <= height && pos.y > height - lineHeight)
            return i;
        height -= lineHeight;
    }
    return lines->Count();
}

Text* InputField::LiveTextComponent()
{
    zrt::RaiseIfNull(ZemraEngine::Object::Alive(m_TextComponent) ? m_TextComponent : nullptr);
    return m_TextComponent;
}

int32_t InputField::GetCharacterIndexFromPosition(Vector2 pos)
{
    TextGenerator* gen = LiveTextComponent()->cachedTextGenerator();
    const int32_t lineCount = gen->lineCount();
    if (lineCount == 0)
        return 0;
    const int32_t line = GetUnclampedCharacterLineFromPosition(pos, gen);
    if (line < 0)
        return 0;
    const int32_t visible = gen->characterCountVisible();
    if (line >= lineCount)
        return visible;
    const int32_t startCharIndex = (*gen->lines())[line].startCharIdx;
    const int32_t endCharIndex = GetLineEndPosition(gen, line);
    const float pixelsPerUnit = m_TextComponent->pixelsPerUnit();
    zrt::List<UICharInfo>* characters = gen->characters();
    for (int32_t i = startCharIndex; i < endCharIndex; ++i)
    {
        if (i >= visible || i >= characters->Count())
            break;
        const UICharInfo charInfo = (*characters)[i];
        const Vector2 charPos = charInfo.cursorPos / pixelsPerUnit;
        const float distToCharStart = pos.x - charPos.x;
        const float distToCharEnd = charPos.x + charInfo.charWidth / pixelsPerUnit - pos.x;
        if (distToCharStart < distToCharEnd)
            return i;
    }
    return endCharIndex;
}

int32_t InputField::GetLineStartPosition(TextGenerator* gen, int32_t line)
{
    zrt::List<UILineInfo>* lines = gen->lines();
    if (lines->Count() == 0)
        return 0;
    return (*lines)[std::clamp(line, 0, lines->Count() - 1)].startCharIdx;
}

int32_t InputField::GetLineEndPosition(TextGenerator* gen, int32_t line)
{
    line = std::max(line, 0);
    zrt::List<UILineInfo>* lines = gen->lines();
    if (line + 1 < lines->Count())
        return (*lines)[line + 1].startCharIdx;
    return gen->characterCountVisible();
}

int32_t InputField::DetermineCharacterLine(int32_t charPos, TextGenerator* generator)
{
    if (!multiLine())
        return 0;
    zrt::List<UILineInfo>* lines = generator->lines();
    for (int32_t i = 0; i < lines->Count() - 1; ++i)
        if ((*lines)[i + 1].startCharIdx > charPos)
            return i;
    return std::max(0, lines->Count() - 1);
}

// ---- The label and its window -------------------------------------------------------------

void InputField::UpdateLabel()
{
    if (!ZemraEngine::Object::Alive(m_TextComponent) ||
        !ZemraEngine::Object::Alive(m_TextComponent->font()) || m_PreventFontCallback)
        return;
    std::u16string fullText = Units(text());
    const std::u16string composition = Units(Input::compositionString());
    if (!composition.empty())
        fullText.insert(size_t(std::clamp(m_CaretPosition, 0, int32_t(fullText.size()))), composition);
    std::u16string processed =
        m_InputType == InputType::Password ? std::u16string(fullText.size(), m_AsteriskChar) : fullText;
    if (ZemraEngine::Object::Alive(m_Placeholder))
        m_Placeholder->set_enabled(fullText.empty());
    if (!m_AllowInput)
    {
        m_DrawStart = 0;
        m_DrawEnd = m_Text->Length();
    }
    if (!fullText.empty())
    {
        const Vector2 extents = m_TextComponent->rectTransform()->rect().size();
        TextGenerationSettings settings = m_TextComponent->GetGenerationSettings(extents);
        settings.generateOutOfBounds = true;
        m_PreventFontCallback = true;
        (void)cachedInputTextGenerator()->Populate(ToString(processed), settings);
        m_PreventFontCallback = false;
        SetDrawRangeToContainCaretPosition(cachedInputTextGenerator(), caretSelectPositionInternal());
        const int32_t size = int32_t(processed.size());
        const int32_t start = std::clamp(m_DrawStart, 0, size);
        const int32_t end = std::clamp(std::min(m_DrawEnd, size), start, size);
        processed = processed.substr(size_t(start), size_t(end - start));
        SetCaretVisible();
    }
    m_TextComponent->set_text(ToString(processed));
    MarkGeometryAsDirty();
}

void InputField::SetDrawRangeToContainCaretPosition(TextGenerator* gen, int32_t caretPos)
{
    const Vector2 extents = gen->rectExtents().size();
    const int32_t visible = gen->characterCountVisible();
    zrt::List<UICharInfo>* characters = gen->characters();
    auto widthOf = [&](int32_t index)
    { return index >= 0 && index < characters->Count() ? (*characters)[index].charWidth : 0.0f; };
    if (!multiLine())
    {
        float width = extents.x;
        if (caretPos >= m_DrawEnd)
        {
            m_DrawEnd = std::min(caretPos, visible);
            m_DrawStart = 0;
            for (int32_t i = m_DrawEnd - 1; i >= 0; --i)
            {
                width -= widthOf(i);
                if (width < 0.0f)
                {
                    m_DrawStart = i + 1;
                    break;
                }
            }
        }
        else
        {
            if (caretPos < m_DrawStart)
                m_DrawStart = caretPos;
            m_DrawEnd = visible;
            for (int32_t i = m_DrawStart; i < visible; ++i)
            {
                width -= widthOf(i);
                if (width < 0.0f)
                {
                    m_DrawEnd = i;
                    break;
                }
            }
        }
        return;
    }
    zrt::List<UILineInfo>* lines = gen->lines();
    const int32_t count = lines->Count();
    if (count == 0)
        return;
    float height = float(int32_t(extents.y));
    const int32_t caretLine = DetermineCharacterLine(caretPos, gen);
    auto lineHeight = [&](int32_t line) { return float((*lines)[line].height); };
    if (caretPos >= m_DrawEnd)
    {
        m_DrawEnd = GetLineEndPosition(gen, caretLine);
        for (int32_t i = caretLine; i >= 0 && i < count; --i)
        {
            height -= lineHeight(i);
            if (height < 0.0f)
                break;
            m_DrawStart = GetLineStartPosition(gen, i);
        }
        return;
    }
    if (caretPos < m_DrawStart)
        m_DrawStart = GetLineStartPosition(gen, caretLine);
    int32_t startLine = DetermineCharacterLine(m_DrawStart, gen);
    int32_t endLine = startLine;
    m_DrawEnd = GetLineEndPosition(gen, endLine);
    height -= lineHeight(startLine);
    while (true)
    {
        if (endLine < count - 1)
        {
            ++endLine;
            if (height < lineHeight(endLine))
                break;
            m_DrawEnd = GetLineEndPosition(gen, endLine);
            height -= lineHeight(endLine);
        }
        else if (startLine > 0)
        {
            --startLine;
            if (height < lineHeight(startLine))
                break;
            m_DrawStart = GetLineStartPosition(gen, startLine);
            height -= lineHeight(startLine);
        }
        else
            break;
    }
}

// ---- Geometry -----------------------------------------------------------------------------

void InputField::MarkGeometryAsDirty()
{
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this);
}

void InputField::Rebuild(CanvasUpdate update)
{
    if (update == CanvasUpdate::LatePreRender)
        UpdateGeometry();
}

void InputField::UpdateGeometry()
{
    // The on-screen keyboard's own input line shows the text and caret; without that keyboard
    // (in-place editing) the field draws them whatever the platform.
    if (!shouldHideMobileInput() && !InPlaceEditing())
        return;
    if (!ZemraEngine::Object::Alive(m_CachedInputRenderer) && ZemraEngine::Object::Alive(m_TextComponent))
    {
        GameObject* go = GameObject::New(name() + " Input Caret");
        go->set_hideFlags(int32_t(HideFlags::DontSave));
        go->transform()->SetParent(m_TextComponent->transform()->parent());
        go->transform()->SetAsFirstSibling();
        go->set_layer(gameObject()->layer());
        caretRectTrans = go->AddComponent<RectTransform>();
        m_CachedInputRenderer = go->AddComponent<CanvasRenderer>();
        m_CachedInputRenderer->SetMaterial(Graphic::defaultGraphicMaterial(), nullptr);
        go->AddComponent<LayoutElement>()->set_ignoreLayout(true);
        AssignPositioningIfNeeded();
    }
    if (!ZemraEngine::Object::Alive(m_CachedInputRenderer))
        return;
    OnFillVBO(m_Vbo);
    if (m_Vbo->Count() == 0)
        m_CachedInputRenderer->SetVertices(nullptr, 0);
    else
        m_CachedInputRenderer->SetVertices(m_Vbo);
    m_Vbo->Clear();
}

void InputField::AssignPositioningIfNeeded()
{
    if (!ZemraEngine::Object::Alive(m_TextComponent) || !ZemraEngine::Object::Alive(caretRectTrans))
        return;
    RectTransform* textRect = m_TextComponent->rectTransform();
    if (caretRectTrans->localPosition() != textRect->localPosition() ||
        caretRectTrans->localRotation() != textRect->localRotation() ||
        caretRectTrans->localScale() != textRect->localScale() ||
        caretRectTrans->anchorMin() != textRect->anchorMin() ||
        caretRectTrans->anchorMax() != textRect->anchorMax() ||
        caretRectTrans->anchoredPosition() != textRect->anchoredPosition() ||
        caretRectTrans->sizeDelta() != textRect->sizeDelta() || caretRectTrans->pivot() != textRect->pivot())
    {
        caretRectTrans->set_localPosition(textRect->localPosition());
        caretRectTrans->set_localRotation(textRect->localRotation());
        caretRectTrans->set_localScale(textRect->localScale());
        caretRectTrans->set_anchorMin(textRect->anchorMin());
        caretRectTrans->set_anchorMax(textRect->anchorMax());
        caretRectTrans->set_anchoredPosition(textRect->anchoredPosition());
        caretRectTrans->set_sizeDelta(textRect->sizeDelta());
        caretRectTrans->set_pivot(textRect->pivot());
    }
}

void InputField::OnFillVBO(VertexList* vbo)
{
    if (!isFocused() || !ZemraEngine::Object::Alive(m_TextComponent))
        return;
    const Rect inputRect = m_TextComponent->rectTransform()->rect();
    const Vector2 textAnchorPivot = Text::GetTextAnchorPivot(m_TextComponent->alignment());
    const Vector2 refPoint(Mathf::Lerp(inputRect.xMin(), inputRect.xMax(), textAnchorPivot.x),
                           Mathf::Lerp(inputRect.yMin(), inputRect.yMax(), textAnchorPivot.y));
    Vector2 roundingOffset = m_TextComponent->PixelAdjustPoint(refPoint) - refPoint +
                             Vector2::Scale(inputRect.size(), textAnchorPivot);
    roundingOffset.x -= Mathf::Floor(0.5f + roundingOffset.x);
    roundingOffset.y -= Mathf::Floor(0.5f + roundingOffset.y);
    if (!hasSelection())
        GenerateCursor(vbo, roundingOffset);
    else
        GenerateHightlight(vbo, roundingOffset);
}

void InputField::CreateCursorVerts()
{
    m_CursorVerts = zrt::Array<UIVertex>::New(4);
    for (int32_t i = 0; i < 4; ++i)
    {
        UIVertex vertex = UIVertex::simpleVert();
        vertex.color = Color32(m_TextComponent->color());
        vertex.uv0 = Vector2::zero();
        (*m_CursorVerts)[i] = vertex;
    }
}

float InputField::CaretHeight(TextGenerator* gen)
{
    if (m_TextComponent->resizeTextForBestFit())
        return float(gen->fontSizeUsedForBestFit()) / m_TextComponent->pixelsPerUnit();
    return float(m_TextComponent->fontSize());
}

void InputField::GenerateCursor(VertexList* vbo, Vector2 roundingOffset)
{
    if (!m_CaretVisible)
        return;
    if (m_CursorVerts == nullptr)
        CreateCursorVerts();
    constexpr float width = 1.0f;
    TextGenerator* gen = m_TextComponent->cachedTextGenerator();
    if (gen == nullptr)
        return;
    const float height = CaretHeight(gen);
    const int32_t adjustedPos = std::max(0, caretPositionInternal() - m_DrawStart);
    Vector2 startPosition = Vector2::zero();
    zrt::List<UICharInfo>* characters = gen->characters();
    if ((gen->characterCountVisible() >= adjustedPos || adjustedPos == 0) &&
        adjustedPos < characters->Count())
        startPosition = (*characters)[adjustedPos].cursorPos;
    startPosition.x /= m_TextComponent->pixelsPerUnit();
    startPosition.x = std::min(startPosition.x, m_TextComponent->rectTransform()->rect().xMax());
    UIVertex* verts = &(*m_CursorVerts)[0];
    verts[0].position = Vector3(startPosition.x, startPosition.y - height, 0.0f);
    verts[1].position = Vector3(startPosition.x + width, startPosition.y - height, 0.0f);
    verts[2].position = Vector3(startPosition.x + width, startPosition.y, 0.0f);
    verts[3].position = Vector3(startPosition.x, startPosition.y, 0.0f);
    for (int32_t i = 0; i < 4; ++i)
    {
        UIVertex vertex = verts[i];
        if (roundingOffset != Vector2::zero())
        {
            vertex.position.x += roundingOffset.x;
            vertex.position.y += roundingOffset.y;
        }
        vbo->Add(vertex);
    }
    Input::compositionCursorPos(Vector2(startPosition.x, float(Screen::height()) - startPosition.y));
}

void InputField::GenerateHightlight(VertexList* vbo, Vector2 roundingOffset)
{
    int32_t startChar = std::max(0, caretPositionInternal() - m_DrawStart);
    int32_t endChar = std::max(0, caretSelectPositionInternal() - m_DrawStart);
    if (startChar > endChar)
        std::swap(startChar, endChar);
    endChar -= 1;
    TextGenerator* gen = m_TextComponent->cachedTextGenerator();
    int32_t currentLineIndex = DetermineCharacterLine(startChar, gen);
    float height = float(m_TextComponent->fontSize());
    if (m_TextComponent->resizeTextForBestFit())
        height = float(gen->fontSizeUsedForBestFit()) / m_TextComponent->pixelsPerUnit();
    TextGenerator* inputCache = cachedInputTextGenerator();
    if (inputCache->lineCount() > 0)
        height = float((*inputCache->lines())[0].height);
    if (m_TextComponent->resizeTextForBestFit())
        height = float(inputCache->fontSizeUsedForBestFit());
    const float pixelsPerUnit = m_TextComponent->pixelsPerUnit();
    const Rect rect = m_TextComponent->rectTransform()->rect();
    int32_t nextLineStartIdx = GetLineEndPosition(gen, currentLineIndex);
    UIVertex vert = UIVertex::simpleVert();
    vert.uv0 = Vector2::zero();
    vert.color = Color32(m_SelectionColor);
    zrt::List<UICharInfo>* characters = gen->characters();
    const int32_t visible = std::min(gen->characterCountVisible(), characters->Count());
    int32_t currentChar = startChar;
    while (currentChar <= endChar && currentChar < visible)
    {
        if (currentChar + 1 == nextLineStartIdx || currentChar == endChar)
        {
            const UICharInfo startCharInfo = (*characters)[startChar];
            const UICharInfo endCharInfo = (*characters)[currentChar];
            const Vector2 startPosition(startCharInfo.cursorPos.x / pixelsPerUnit, startCharInfo.cursorPos.y);
            Vector2 endPosition((endCharInfo.cursorPos.x + endCharInfo.charWidth) / pixelsPerUnit,
                                startPosition.y - height / pixelsPerUnit);
            if (endPosition.x > rect.xMax() || endPosition.x < rect.xMin())
                endPosition.x = rect.xMax();
            const Vector2 corners[4] = {
                {startPosition.x, endPosition.y},
                {endPosition.x, endPosition.y},
                {endPosition.x, startPosition.y},
                {startPosition.x, startPosition.y},
            };
            for (const Vector2& corner : corners)
            {
                vert.position = Vector3(corner.x + roundingOffset.x, corner.y + roundingOffset.y, 0.0f);
                vbo->Add(vert);
            }
            startChar = currentChar + 1;
            ++currentLineIndex;
            nextLineStartIdx = GetLineEndPosition(gen, currentLineIndex);
        }
        ++currentChar;
    }
}

} // namespace ZemraEngine::UI
