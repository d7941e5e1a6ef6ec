@echo off
rem compile.cmd: drop car definition texts and car files on this file.
rem
rem   A definition text (any file but a .cf) is checked by rigcheck, which
rem   lists every problem in it; one without errors is then compiled by
rem   rigsmith to NAME.cf beside it, replacing an older NAME.cf.
rem   A car file (.cf) is written out by rigdump as the text NAME.txt beside
rem   it, never over a file that is already there.
rem
rem The window then waits for a key, so that what happened can be read.
rem From a console: compile.cmd FILE...   The programs it runs lie beside it.
rem
rem Plain flow with goto, no blocks in parentheses: a name with ( ) or &
rem in it then cannot end a block or start a command. Status: 0 when every
rem file was done, 1 when one was not, 2 when no file was given.
setlocal EnableExtensions DisableDelayedExpansion
set "tools=%~dp0"
set status=0
if "%~1"=="" goto usage

:next
if "%~1"=="" goto end
echo.
if /i "%~x1"==".cf" goto write_out

rem rigcheck: 0 nothing to report, 1 errors or warnings, 2 not read.
"%tools%rigcheck.exe" "%~1"
if %errorlevel% geq 2 goto not_done
rem A text has an error exactly when rigsmith fails on it, and rigsmith
rem then leaves NAME.cf as it was; its own message repeats one of the
rem errors above (standard output), so only its other failures are shown.
"%tools%rigsmith.exe" "%~1" "%~dpn1.cf" >nul
if %errorlevel% neq 0 goto not_compiled
echo "%~nx1": compiled to "%~n1.cf"
goto done

:not_compiled
echo "%~nx1": not compiled; "%~n1.cf" is as it was
goto not_done

:write_out
if exist "%~dpn1.txt" goto text_there
"%tools%rigdump.exe" "%~1" >"%~dpn1.txt"
if %errorlevel% neq 0 goto not_written
echo "%~nx1": written out as "%~n1.txt"
goto done

:not_written
rem The text was made by this run (it was not there before): no half of it stays.
del "%~dpn1.txt" 2>nul
echo "%~nx1": not written out
goto not_done

:text_there
echo "%~nx1": not written out, for "%~n1.txt" is already there (rename or move it first)
goto not_done

:not_done
set status=1
:done
shift
goto next

:usage
echo Drop car definition texts and car files (.cf) on compile.cmd: each text
echo is checked, and compiled to a car file beside it when it has no error;
echo each car file is written out as a text beside it.
set status=2

:end
echo.
pause
exit /b %status%
