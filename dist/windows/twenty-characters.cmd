@echo off
rem Makes twenty random characters, each a text file of its own (char1.txt to char20.txt) in
rem the folder npcs, made if missing. The seed is random and shown at the end ("seed: N"), so
rem every run makes others; a run stops rather than replace the files of an earlier one.
rem Set NOCTURNE to run a program other than the nocturne.exe above this folder.
if not defined NOCTURNE set "NOCTURNE=%~dp0..\nocturne.exe"
"%NOCTURNE%" --random --count 20 --output npcs
