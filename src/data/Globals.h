#pragma once
// The program's shared database objects. Each object is created, unconnected,
// on first use (platform/Shared.h); a release drops it and the next use
// creates a new one; the end of the process releases what is left.

#include <QString>

class DB_Dll;

// The main connection. Several members of any instance consult it by name.
DB_Dll* g_DB_Dll();
// The auxiliary connection of the start-up.
DB_Dll* g_DB_Auxiliar();
// The connection of the list lookup window.
DB_Dll* g_DB_DllConsulta();
// An internal instance.
DB_Dll* g_DB_DllInterno();

// True when the object exists (without creating it).
bool hasDB_Dll();
bool hasDB_Auxiliar();
bool hasDB_DllConsulta();
bool hasDB_DllInterno();

// Drop the object; its connection closes with it.
void releaseDB_Dll();
void releaseDB_Auxiliar();
void releaseDB_DllConsulta();
void releaseDB_DllInterno();

// A text fit to show or log: connection-text passwords masked, and the main object's
// password (and propio's, when given) taken out wherever a driver repeated it. Does not
// create the main object.
QString textoMostrable(const QString& texto, const DB_Dll* propio = nullptr);

#include <functional>

// Ends the program at once, without closing its windows (the operator chose it when the
// connection was lost and could not be re-established). Tests install their own; an
// installed function may return, and the caller then gives up what it was doing.
void endProgramNow();
void setEndProgramNow(std::function<void()> f);  // empty: the default (exit at once)
