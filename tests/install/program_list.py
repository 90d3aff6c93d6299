"""The programs, as the program table lists them (shell/program_list.cmake reads it)."""
import os
import subprocess

TOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def program_names():
    listed = subprocess.run(["cmake", "-P", os.path.join(TOP, "shell", "program_list.cmake")], check=True,
                            stdout=subprocess.PIPE, text=True)
    return tuple(listed.stdout.split())
