// A round of the five-suit game as the server sends it, one payload a line.

#include "fuzz/FuzzTarget.h"

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    seeds.AddText("round",
                  "202%enter%2,3,4,5,20%100,500,1000%3,25%200,50,30,20,60,40%66,65,61%10000%0,0,1000,0,0%"
                  "0,100;1,200;2,3000;3,400;4,50\n"
                  "203%bet%0%8500%500%2\n"
                  "204%draw%2,12%201,50,31,20,60,40%66,65,61,44%0,25\n"
                  "206%win%1500%10000\n"
                  "205%round%20,0%1\n"
                  "210%totals%0,7;1,8");
    seeds.AddText("suit-four", "204%draw%4,2%0,0,0,0,0,0%66%0,5\n206%win%900%1200");
    seeds.AddText("ranklist", "208%rank%1,1,Alice,900#2,3,Player,500,0#9,1,Nobody#\n209%reward%0%300");
    seeds.AddText("loudspeaker", "154%ls%x%hello world%FF0000%1%1\n154%ls%x%second%00FF00%1%0");
    seeds.AddText("shop", "150%shop%1,10,x,x,8;2,20,x,x,16%101,6\n151%props%1,7;2,3\n152%buy%x%x%0\n"
                          "151%props\n158%vip%1%30\n158%vip%0");
    seeds.AddText("tips", "203%bet%4\n207%quit%0\n205%round%9,0%0\n10002%elsewhere\n175%pong");
}
