// Marks as the fake game server appends them, and lines a hand-written file may hold.

#include "fuzz/FuzzTarget.h"

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    seeds.AddText("login-and-hall", "login 60\nhall 60\n");
    seeds.AddText("now", "first_frame 0\n");
    seeds.AddText("unfinished", "login 6");
    seeds.AddText("bad", "../escape 1\nlog.in 2\nname -1\n");
    seeds.AddText("clicks",
                  "click 30 UI Root/HallPanel/Btn_Club\nhall 0\nclick 0 /Camera\nclick x y\nclick 5\n");
    seeds.AddText("queries",
                  "locate UI Root/LoginPanel/Btn_Login\ndescribe TipsPanel(Clone)\ndescribe \nlocate\n");
    seeds.AddText("memory-warnings", "memory-warning\nlogin 1\nmemory-warning \nmemory-warning");
}
