#include "app/application_services.h"
#include "host/startup.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    tavrix::ApplicationServices services;
    // Not by returning: that would destroy the static objects under any thread that a script has left running.
    ExitProcess(tavrix::RunProcess(services));
}
