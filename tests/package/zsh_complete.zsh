#!/usr/bin/env zsh
# zsh_complete.zsh FOLDER LINE: prints, one a line, the words that zsh's completion offers at
# the end of LINE, with the completion functions of FOLDER first on fpath. It runs an
# interactive zsh on a pseudo-terminal, with compadd wrapped so that every word added is
# also printed between markers, and types LINE and a Tab into it. The words that mark the
# end of each step are quoted as typed, so that the terminal's echo of them never matches.
emulate -L zsh
zmodload zsh/zpty || exit 2
zpty session zsh -f -i
zpty -w session "PS1='zprompt> ' PS2='' RPS1=''; fpath=(${(q)1} \$fpath); autoload -Uz compinit; compinit -u -D"
zpty -w session "compadd() { local -a words; builtin compadd -O words \"\$@\"; print -rl -- '<<'\${^words}'>>'; builtin compadd \"\$@\"; }"
zpty -w session "zstyle ':completion:*' menu no; bindkey '^I' complete-word; print -r -- REA''DY"
# Typing goes on only once the prompt after READY is drawn: zle has the terminal in raw mode
# by then, so the Tab and Ctrl-U reach it instead of the terminal's own line editing.
zpty -r session out '*READY*zprompt> ' || exit 3
zpty -n -w session "$2"$'\t'$'\C-u'"print -r -- DO''NE"$'\n'
zpty -r session out '*DONE*' || exit 3
print -r -- "$out" | grep -ao '<<[^>]*>>' | sed 's/^<<//; s/>>$//'
zpty -d session
