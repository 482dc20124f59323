// The beep seam: code that sounds a beep asks the current Beeper, so tests
// can see when (and whether) it sounded.
//
// The program asks for a tone of a given pitch and length. The platform
// offers only the window system's bell (QApplication::beep, X11's XBell),
// which has neither: its pitch, length and volume are the user's desktop
// settings, and a display may have no bell at all. SystemBeeper rings that
// bell once and ignores both values; they are kept in the interface so the
// request states what was meant and a recording Beeper can check it.
#pragma once

namespace tervane {

class Beeper {
public:
    virtual ~Beeper() = default;
    virtual void Beep(int frequencyHz, int durationMs) = 0;
};

// Production: the window system's bell.
class SystemBeeper final : public Beeper {
public:
    void Beep(int frequencyHz, int durationMs) override;
};

// A SystemBeeper unless a test installed another with ScopedBeeper.
Beeper& CurrentBeeper();

class ScopedBeeper {
public:
    explicit ScopedBeeper(Beeper& beeper);
    ~ScopedBeeper();
    ScopedBeeper(const ScopedBeeper&) = delete;
    ScopedBeeper& operator=(const ScopedBeeper&) = delete;

private:
    Beeper* m_previous;
};

}  // namespace tervane
