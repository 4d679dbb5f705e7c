#include "game/MainGame/RoundBoard.h"

#include "scripting-api/ZemraEngine/Debug.h"

#include <algorithm>

namespace
{
void LogBoardError(const std::string& what)
{
    ZemraEngine::Debug::LogError("main game board: " + what);
}

bool CellNumbers(const PStruct& cell, int32_t& x, int32_t& y)
{
    return RoundTexts::ParseInt32(cell.x, x) && RoundTexts::ParseInt32(cell.y, y);
}

// A uniformly random member of a non-empty list.
size_t PickOne(std::mt19937& random, const std::vector<size_t>& members)
{
    return members[std::uniform_int_distribution<size_t>(0, members.size() - 1)(random)];
}
} // namespace

bool RoundBoard::Build(const std::string& init, const std::string& supply, int32_t level)
{
    m_Pieces.clear();
    const std::optional<int32_t> grid = RoundTexts::GridForLevel(level);
    if (!grid)
    {
        LogBoardError("level " + std::to_string(level) + " is none of 0 to 2");
        return false;
    }
    m_Level = level;
    m_Grid = *grid;

    std::vector<PStruct> cells;
    if (!RoundTexts::GetInitPieces(init, cells))
        return false;
    if (cells.size() != size_t(m_Grid * m_Grid))
    {
        LogBoardError("the starting layout holds " + std::to_string(cells.size()) + " pieces, not " +
                      std::to_string(m_Grid * m_Grid));
        return false;
    }
    int32_t diggers = 0;
    for (size_t k = 0; k < cells.size(); ++k)
    {
        BoardPiece piece;
        if (!CellNumbers(cells[k], piece.targetX, piece.targetY) || piece.targetX != int32_t(k) % m_Grid ||
            piece.targetY != int32_t(k) / m_Grid)
        {
            LogBoardError("the starting layout's row " + cells[k].y + " is not " + std::to_string(m_Grid) +
                          " pieces wide");
            return false;
        }
        if (!RoundTexts::IsPieceType(cells[k].type))
        {
            LogBoardError("no piece of type " + std::to_string(cells[k].type) + " for " + cells[k].name);
            return false;
        }
        piece.type = cells[k].type;
        piece.isDigger = piece.type == kDiggerType;
        diggers += piece.isDigger;
        piece.currentY = kNotLanded;
        piece.id = int32_t(m_Pieces.size());
        m_Pieces.push_back(piece);
    }
    if (diggers > 1)
    {
        LogBoardError("the starting layout holds " + std::to_string(diggers) + " diggers");
        return false;
    }

    if (!RoundTexts::GetSuppliment(supply, level, cells))
        return false;
    for (const PStruct& cell : cells)
    {
        BoardPiece piece;
        CellNumbers(cell, piece.targetX, piece.targetY);
        if (piece.targetX >= m_Grid || RoundTexts::GroupSprite(cell.type).empty())
        {
            LogBoardError("supply piece " + cell.name + " of type " + std::to_string(cell.type) +
                          " has no place on the board");
            return false;
        }
        piece.type = cell.type;
        piece.currentY = piece.targetY;
        piece.isSuppliment = true;
        piece.id = int32_t(m_Pieces.size());
        m_Pieces.push_back(piece);
    }
    // The supply's first row is the top row on every level, so the first piece of each
    // column's group is its top-row piece.
    return EveryCellTargetedOnce();
}

bool RoundBoard::HasDigger() const
{
    return std::any_of(m_Pieces.begin(), m_Pieces.end(),
                       [](const BoardPiece& piece) { return piece.isDigger; });
}

std::vector<FallStart> RoundBoard::StartingFall(std::mt19937& random, float spacing, float& soundStop)
{
    std::vector<FallStart> starts;
    const size_t boardSize = size_t(m_Grid * m_Grid);
    std::vector<bool> started(boardSize, false);
    float delay = 0.0f;
    for (size_t i = 0; i < boardSize; ++i)
    {
        // Early picks come from the first rows only; a piece qualifies once every piece below it
        // in its column has started. The layout is row by row, so the piece below one is
        // m_Grid entries before it.
        const size_t range = i < size_t(m_Grid * (m_Grid - 1)) ? size_t(m_Grid) + i : boardSize;
        std::vector<size_t> candidates;
        for (size_t r = 0; r < range; ++r)
            if (!started[r] && (r < size_t(m_Grid) || started[r - m_Grid]))
                candidates.push_back(r);
        const size_t piece = PickOne(random, candidates);
        started[piece] = true;
        starts.push_back({piece, delay});
        delay += spacing;
    }
    const bool fromLeft = std::uniform_real_distribution<float>(0.0f, 1.0f)(random) < 0.5f;
    for (int32_t step = 0; step < m_Grid; ++step)
    {
        const int32_t column = fromLeft ? step : m_Grid - 1 - step;
        for (size_t k = boardSize; k < m_Pieces.size(); ++k)
            if (m_Pieces[k].targetX == column && m_Pieces[k].targetY == m_Grid)
            {
                starts.push_back({k, delay});
                break;
            }
        // Top-row pieces start 0.1 s apart.
        delay += 0.1f;
    }
    soundStop = delay;
    for (const FallStart& start : starts)
        m_Pieces[start.piece].currentY = m_Pieces[start.piece].targetY;
    return starts;
}

bool RoundBoard::ExplodeDigger()
{
    auto digger = std::find_if(m_Pieces.begin(), m_Pieces.end(),
                               [](const BoardPiece& piece) { return piece.isDigger; });
    if (digger == m_Pieces.end())
    {
        LogBoardError("no digger to explode");
        return false;
    }
    const int32_t x = digger->targetX;
    const int32_t y = digger->targetY;
    m_Pieces.erase(digger);
    for (BoardPiece& piece : m_Pieces)
        if (piece.targetX == x && piece.currentY > y)
            --piece.targetY;
    return true;
}

bool RoundBoard::ClearGroup(const std::vector<PStruct>& cells)
{
    std::vector<std::pair<int32_t, int32_t>> cleared;
    for (const PStruct& cell : cells)
    {
        int32_t x = 0;
        int32_t y = 0;
        const BoardPiece* piece = CellNumbers(cell, x, y) ? GetPieceByCurrentXY(x, y) : nullptr;
        if (piece == nullptr || y >= m_Grid)
        {
            LogBoardError("no piece to clear in column " + cell.x + ", row " + cell.y);
            return false;
        }
        m_Pieces.erase(m_Pieces.begin() + (piece - m_Pieces.data()));
        cleared.emplace_back(x, y);
    }
    for (auto [x, y] : cleared)
        for (BoardPiece& piece : m_Pieces)
            if (piece.targetX == x && piece.currentY > y)
                --piece.targetY;
    return true;
}

std::vector<FallStart> RoundBoard::Refill(std::mt19937& random, float spacing, float& endDelay)
{
    std::vector<size_t> members;
    for (size_t k = 0; k < m_Pieces.size(); ++k)
        if (m_Pieces[k].targetY <= m_Grid && m_Pieces[k].targetY < m_Pieces[k].currentY)
            members.push_back(k);
    std::vector<FallStart> starts;
    std::vector<bool> started(m_Pieces.size(), false);
    endDelay = 0.0f;
    for (size_t n = 0; n < members.size(); ++n)
    {
        // The lowest row not yet started goes first, in random order within it.
        int32_t lowest = m_Grid + 1;
        for (size_t k : members)
            if (!started[k])
                lowest = std::min(lowest, m_Pieces[k].targetY);
        std::vector<size_t> candidates;
        for (size_t k : members)
            if (!started[k] && m_Pieces[k].targetY == lowest)
                candidates.push_back(k);
        const size_t piece = PickOne(random, candidates);
        started[piece] = true;
        starts.push_back({piece, endDelay});
        endDelay += spacing;
    }
    for (size_t k : members)
        m_Pieces[k].currentY = m_Pieces[k].targetY;
    return starts;
}

const BoardPiece* RoundBoard::GetPieceByTargetXY(int32_t x, int32_t y) const
{
    for (const BoardPiece& piece : m_Pieces)
        if (FindTargetXYSame(piece, x, y))
            return &piece;
    return nullptr;
}

const BoardPiece* RoundBoard::GetPieceByCurrentXY(int32_t x, int32_t y) const
{
    for (const BoardPiece& piece : m_Pieces)
        if (FindCurrentXYSame(piece, x, y))
            return &piece;
    return nullptr;
}

bool RoundBoard::EveryCellTargetedOnce() const
{
    for (int32_t y = 0; y <= m_Grid; ++y)
        for (int32_t x = 0; x < m_Grid; ++x)
        {
            const auto count =
                std::count_if(m_Pieces.begin(), m_Pieces.end(),
                              [x, y](const BoardPiece& piece) { return FindTargetXYSame(piece, x, y); });
            if (count != 1)
            {
                LogBoardError(std::to_string(count) + " pieces headed for column " + std::to_string(x) +
                              ", row " + std::to_string(y));
                return false;
            }
        }
    return true;
}
