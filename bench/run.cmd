@echo off
rem Native Windows: the in-process figures (one rubber-band move at this screen's size and in
rem memory at 1280x800 and 3840x2160, and scaled with the screen beside the bare limit; the whole
rem confirming click beside its bare equivalent) with the tools of a Windows build. The figures driven by real X input (start-up, hotkey to paint, capture
rem cycles, idle wake-ups) are measured by bench/run under Wine.
rem   bench\run.cmd [folder of the bench_*.exe tools]   (default: build\msvc\bench\Release)
setlocal
set "TOOLS=%~dp0..\build\msvc\bench\Release"
if not "%~1"=="" set "TOOLS=%~1"
"%TOOLS%\bench_outline.exe" check || exit /b 1
"%TOOLS%\bench_outline.exe" memory || exit /b 1
"%TOOLS%\bench_outline.exe" window || exit /b 1
"%TOOLS%\bench_outline.exe" window-scaled || exit /b 1
"%TOOLS%\bench_confirm.exe" || exit /b 1
