#pragma once

class Folio;

/// The 2D camera of one menu movie: keeps the movie's viewport and bounds equal to the current
/// render target, at a position that eases toward its target. Main thread.
class MenuFlash2DCamera
{
public:
    /// movie is not owned.
    explicit MenuFlash2DCamera(Folio* movie) : m_movie(movie) {}
    virtual ~MenuFlash2DCamera() = default;
    MenuFlash2DCamera(const MenuFlash2DCamera&) = delete;
    MenuFlash2DCamera& operator=(const MenuFlash2DCamera&) = delete;

    /// Eases the position toward the target and fits the movie to a width x height target.
    void Update(int width, int height);

    int GetX() const { return m_x; }
    int GetY() const { return m_y; }
    void SetTarget(int x, int y)
    {
        m_targetX = x;
        m_targetY = y;
    }

private:
    Folio* m_movie;
    int m_x = 0;
    int m_y = 0;
    int m_targetX = 0;
    int m_targetY = 0;
};
