; VRENMESS.EXE: the composer as a DOS program sees it. A game system that
; runs in an emulator, a virtual machine or on a DOS PC starts this in place
; of the composer; it hands the call to `vrenmess --bridge FOLDER` on the
; host through one exchange file in the root of the current drive, waits,
; and ends with the composer's exit status.
;
; The exchange file \VRENMESS.XCH, 512 bytes (src/bridge/exchange_file.h
; reads the same layout):
;   0   8  "VRENXCH1"                  the call, written once by this program
;   8   8  call id, 8 hex digits (clock ticks and the DOS time)
;   16  1  current drive letter
;   17  1  length of the current folder (0-64)
;   18  64 current folder, as DOS gives it ("GFX\SUB", no drive, no "\")
;   82  1  length of the command tail (0-127)
;   83  127 command tail, as DOS gives it (" \GFX\")
;   210 46 zero
;   256 8  "VRENANS1"                  the answer, rewritten in place by the host
;   264 8  call id the answer is for
;   272 1  'T' taken (the composer runs), 'B' busy (an earlier call's
;          composer is still open), 'D' done, 'R' refused
;   273 1  exit status, 274 1 its complement (a torn read never passes)
;   275 1  heartbeat: the host changes it every second while T or B
;   276 236 zero
;
; Why one file that this program creates: an emulator such as dosbox 0.74
; keeps its own listing of a mounted folder and never sees a file the host
; creates there, but it does see new contents of a file it created itself;
; the network drive of a DOS PC has no listing to refresh either. So the host
; only ever rewrites this file in place, and this program opens it afresh at
; each look, a few times a second, idling in between (INT 28h and
; INT 2Fh AX=1680h) so that the emulated processor rests.
;
; The call id makes a file left by a closed emulator harmless: the next call
; overwrites it with a new id, and an answer counts only when it names ours.
; Nothing else is written on the drive, and the file is removed at the end.
; 8086 instructions only: it runs on any PC that runs the game system.

        cpu 8086
        bits 16

FILE_BYTES      equ 512
CALL_PART       equ 0
ANSWER_PART     equ 256
F_ID            equ 8
F_DRIVE         equ 16
F_FOLDER_LEN    equ 17
F_FOLDER        equ 18
FOLDER_MAX      equ 64
F_TAIL_LEN      equ 82
F_TAIL          equ 83
TAIL_MAX        equ 127
A_ID            equ ANSWER_PART + 8
A_STATE         equ ANSWER_PART + 16
A_STATUS        equ ANSWER_PART + 17
A_CHECK         equ ANSWER_PART + 18
A_BEAT          equ ANSWER_PART + 19

LOOK_TICKS      equ 3           ; about six looks a second (18.2 ticks a second)
ANSWER_TICKS    equ 91          ; five seconds for the host to take the call
SILENCE_TICKS   equ 182         ; ten seconds without a heartbeat: the host is gone
STACK_BYTES     equ 512
MAX_COLUMNS     equ 132

; --- The MZ header: one segment of code and data, the stack at its end. ----
        section header start=0
        db 'MZ'
        dw image_bytes % 512                    ; bytes in the last page
        dw (image_bytes + 511) / 512            ; pages in the file
        dw 0                                    ; no relocations
        dw 2                                    ; header paragraphs
        dw (bss_bytes + 15) / 16                ; paragraphs needed beyond the image
        dw (bss_bytes + 15) / 16                ; and no more
        dw 0                                    ; SS, relative to the image
        dw stack_top                            ; SP
        dw 0                                    ; checksum
        dw start                                ; IP
        dw 0                                    ; CS, relative to the image
        dw 28                                   ; relocation table offset
        dw 0                                    ; overlay number
        times 32 - ($ - $$) db 0

        section text follows=header vstart=0

start:
        mov ax, cs
        mov ds, ax
        mov [psp], es
        cli
        mov ss, ax
        mov sp, stack_top
        sti
        cld
        mov ax, 2523h                           ; Ctrl-C and Ctrl-Break give the call up cleanly
        mov dx, on_break
        int 21h
        call build_call
        call write_call
        jc .no_file
        call wait_for_answer                    ; AL: the status to end with
        push ax
        call restore_line
        mov dx, exchange_name
        mov ah, 41h                             ; the exchange file goes
        int 21h
        pop ax
        mov ah, 4Ch
        int 21h
.no_file:
        mov si, msg_no_file
        call say
        mov ax, 4CFFh
        int 21h

; Ctrl-C: noted, and the wait gives up at its next look.
on_break:
        mov byte [cs:break_seen], 1
        iret

; --- The call ----------------------------------------------------------------

; Fills `request` with the call: id, current drive and folder, command tail.
build_call:
        push ds
        pop es
        mov di, request
        xor ax, ax
        mov cx, FILE_BYTES / 2
        rep stosw
        mov si, call_magic
        mov di, request
        mov cx, 8
        rep movsb
        call make_id                            ; DI = request + F_ID
        mov ah, 19h                             ; current drive, 0 = A
        int 21h
        add al, 'A'
        mov [request + F_DRIVE], al
        mov ah, 47h                             ; current folder of the current drive
        xor dl, dl
        mov si, request + F_FOLDER
        int 21h
        jnc .folder_length
        mov byte [request + F_FOLDER], 0
.folder_length:
        mov di, request + F_FOLDER
        mov cx, FOLDER_MAX
        xor al, al
        repne scasb
        jne .full
        dec di
.full:
        mov ax, di
        sub ax, request + F_FOLDER
        mov [request + F_FOLDER_LEN], al
        mov ax, ds                              ; the tail from the PSP, as DOS left it
        mov es, ax
        push ds
        mov ds, [psp]
        mov cl, [80h]
        xor ch, ch
        cmp cx, TAIL_MAX
        jbe .tail_fits
        mov cx, TAIL_MAX
.tail_fits:
        mov [es:request + F_TAIL_LEN], cl
        mov si, 81h
        mov di, request + F_TAIL
        rep movsb
        pop ds
        ret

; The call id: the low word of the BIOS tick count and the DOS time's seconds
; and hundredths, as 8 hex digits at request + F_ID.
make_id:
        call read_ticks
        push ax
        mov ah, 2Ch                             ; CH:CL hour:minute, DH:DL seconds:hundredths
        int 21h
        pop ax
        mov di, request + F_ID
        call hex_word
        mov ax, dx
        call hex_word
        ret

; AX as 4 hex digits at DI.
hex_word:
        mov cx, 4
.digit:
        push cx
        mov cl, 4
        rol ax, cl
        pop cx
        mov bx, ax
        and bx, 0Fh
        mov bl, [hex_digits + bx]
        mov [di], bl
        inc di
        loop .digit
        ret

; Creates the exchange file with the call; carry set when that fails (then
; nothing is left).
write_call:
        mov dx, exchange_name
        xor cx, cx
        mov ah, 3Ch
        int 21h
        jc .failed
        mov bx, ax
        mov dx, request
        mov cx, FILE_BYTES
        mov ah, 40h
        int 21h
        jc .written_badly
        cmp ax, FILE_BYTES
        jne .written_badly
        mov ah, 3Eh                             ; closing hands the bytes to the host
        int 21h
        jc .closed_badly
        clc
        ret
.written_badly:
        mov ah, 3Eh
        int 21h
.closed_badly:
        mov dx, exchange_name
        mov ah, 41h
        int 21h
.failed:
        stc
        ret

; --- The wait ----------------------------------------------------------------

; Looks at the answer until the call ends; AL is the status to end with.
wait_for_answer:
        call read_ticks
        mov [since_answer], ax
        mov [since_beat], ax
.look:
        call idle_a_while
        cmp byte [break_seen], 0
        jne .given_up
        call read_answer
        jc .vanished
        mov si, request + F_ID                     ; still our call?
        mov di, reply + F_ID
        mov cx, 8
        repe cmpsb
        jne .displaced
        mov si, answer_magic
        mov di, reply + ANSWER_PART
        mov cx, 8
        repe cmpsb
        jne .unanswered
        mov si, request + F_ID
        mov di, reply + A_ID
        mov cx, 8
        repe cmpsb
        jne .unanswered
        mov al, [reply + A_STATE]
        cmp al, 'D'
        je .done
        cmp al, 'R'
        je .refused
        cmp al, 'T'
        je .taken
        cmp al, 'B'
        jne .unanswered
.taken:
        call show_line                          ; AL: the state
        mov al, [reply + A_BEAT]
        cmp al, [last_beat]
        je .same_beat
        mov [last_beat], al
        call read_ticks
        mov [since_beat], ax
        jmp .look
.same_beat:
        mov ax, [since_beat]
        call ticks_since
        cmp ax, SILENCE_TICKS
        jb .look
        mov si, msg_silent
        jmp .fail
.unanswered:
        cmp byte [shown], 0                     ; taken once: the heartbeat decides
        jne .same_beat
        mov ax, [since_answer]
        call ticks_since
        cmp ax, ANSWER_TICKS
        jb .look
        mov si, msg_no_answer
        jmp .fail
.done:
        mov al, [reply + A_STATUS]
        mov ah, [reply + A_CHECK]
        not ah
        cmp al, ah
        jne .unanswered                         ; read while the host wrote it
        ret
.refused:
        mov si, msg_refused
        jmp .fail
.given_up:
        mov si, msg_given_up
        jmp .fail
.vanished:
        mov si, msg_vanished
        jmp .fail
.displaced:
        call restore_line
        mov si, msg_displaced
        call say
        mov ax, 4CFFh                           ; the file is the other call's now
        int 21h
.fail:
        push si
        call restore_line
        pop si
        call say
        mov al, 0FFh
        ret

; Reads the exchange file afresh into `reply`; carry set when it is gone or short.
read_answer:
        mov dx, exchange_name
        mov ax, 3D00h
        int 21h
        jc .gone
        mov bx, ax
        mov dx, reply
        mov cx, FILE_BYTES
        mov ah, 3Fh
        int 21h
        pushf
        push ax
        mov ah, 3Eh
        int 21h
        pop ax
        popf
        jc .gone
        cmp ax, FILE_BYTES
        jne .gone
        clc
        ret
.gone:
        stc
        ret

; Gives the processor away until LOOK_TICKS clock ticks have passed.
idle_a_while:
        call read_ticks
        mov [look_start], ax
.again:
        int 28h                                 ; DOS idle: TSRs and the emulator may rest
        mov ax, 1680h                           ; release the time slice (Windows, OS/2, dosemu, DOSBox-X)
        int 2Fh
        sti
        hlt                                     ; until the next interrupt: the clock's at the latest
        mov ax, [look_start]
        call ticks_since
        cmp ax, LOOK_TICKS
        jb .again
        ret

; AX: the low word of the BIOS tick count (18.2 a second).
read_ticks:
        push ds                                 ; the BIOS count at 0040:006C: asking INT 1Ah
        mov ax, 40h                             ; would take the midnight flag from DOS's date
        mov ds, ax
        mov ax, [6Ch]
        pop ds
        ret

; AX: ticks since the count AX held; a jump back (midnight) counts as one.
ticks_since:
        push bx
        mov bx, ax
        call read_ticks
        sub ax, bx
        cmp ax, 8000h
        jb .forward
        mov ax, 1
.forward:
        pop bx
        ret

; --- The one line --------------------------------------------------------------

; Shows the line for state AL ('T' or 'B') on the cursor's row of a text
; screen, keeping the row's cells and the cursor to put back; a graphics
; screen is left alone.
show_line:
        mov si, line_taken
        cmp al, 'T'
        je .chosen
        mov si, line_busy
.chosen:
        cmp si, [shown_text]
        je .same
        mov [shown_text], si
        cmp byte [shown], 1
        je .draw
        cmp byte [shown], 2                     ; a graphics screen stays untouched
        je .same
        mov ah, 0Fh                             ; AL mode, AH columns, BH page
        int 10h
        mov [page], bh
        cmp al, 3
        jbe .text_mode
        cmp al, 7
        jne .graphics
.text_mode:
        mov cl, ah
        xor ch, ch
        cmp cx, MAX_COLUMNS
        jbe .columns_fit
        mov cx, MAX_COLUMNS
.columns_fit:
        mov [columns], cx
        mov ah, 03h
        int 10h
        mov [cursor], dx
        mov di, saved_row
        xor dl, dl
.save:
        call put_cursor
        mov bh, [page]
        mov ah, 08h
        int 10h
        mov [di], ax
        add di, 2
        inc dl
        cmp dl, [columns]
        jb .save
        mov byte [shown], 1
.draw:
        mov si, [shown_text]
        call draw_line
.same:
        ret
.graphics:
        mov byte [shown], 2                     ; taken, nothing drawn
        ret

; Draws the text at SI, from the row's first column, padded to its width:
; "VRENMESS" in the composer's label colour, the rest in its text colour.
draw_line:
        mov dx, [cursor]
        xor dl, dl
        mov bl, 0Dh
.cell:
        cmp dl, [columns]
        jae .end
        call put_cursor
        mov al, [si]
        or al, al
        jz .pad
        inc si
        cmp al, ' '
        jne .write
        mov bl, 0Fh
.write:
        call put_cell
        inc dl
        jmp .cell
.pad:
        mov al, ' '
        call put_cell
        inc dl
        jmp .cell
.end:
        mov dx, [cursor]
        call put_cursor
        ret

; Puts the row and the cursor back as they were before the line.
restore_line:
        cmp byte [shown], 1
        jne .nothing
        mov si, saved_row
        mov dx, [cursor]
        xor dl, dl
.cell:
        call put_cursor
        lodsw
        mov bl, ah
        call put_cell
        inc dl
        cmp dl, [columns]
        jb .cell
        mov dx, [cursor]
        call put_cursor
        mov byte [shown], 0
.nothing:
        ret

; Cursor to DH:DL on the page.
put_cursor:
        push ax
        push bx
        mov bh, [page]
        mov ah, 02h
        int 10h
        pop bx
        pop ax
        ret

; Character AL in colour BL at the cursor, which stays.
put_cell:
        push ax
        push bx
        push cx
        mov bh, [page]
        mov cx, 1
        mov ah, 09h
        int 10h
        pop cx
        pop bx
        pop ax
        ret

; Writes the text at SI and a line end to standard error.
say:
        mov dx, si
        xor cx, cx
.count:
        lodsb
        or al, al
        jz .write
        inc cx
        jmp .count
.write:
        mov bx, 2
        mov ah, 40h
        int 21h
        mov dx, crlf
        mov cx, 2
        mov bx, 2
        mov ah, 40h
        int 21h
        ret

; --- Data ------------------------------------------------------------------------

exchange_name   db '\VRENMESS.XCH', 0
call_magic      db 'VRENXCH1'
answer_magic    db 'VRENANS1'
hex_digits      db '0123456789ABCDEF'
crlf            db 13, 10
line_taken      db "VRENMESS The message is being written in the composer's window.", 0
line_busy       db "VRENMESS The composer's window is still open for an earlier call.", 0
msg_no_answer   db 'VRENMESS: no answer from the host: start  vrenmess --bridge FOLDER  there', 0
msg_no_file     db 'VRENMESS: cannot write \VRENMESS.XCH on this drive', 0
msg_refused     db 'VRENMESS: the bridge refused the call (its window says why)', 0
msg_silent      db 'VRENMESS: the bridge stopped answering', 0
msg_vanished    db 'VRENMESS: \VRENMESS.XCH went away during the call', 0
msg_displaced   db 'VRENMESS: another call took over \VRENMESS.XCH', 0
msg_given_up    db 'VRENMESS: call given up', 0
break_seen      db 0
shown           db 0                    ; 1 the line is drawn, 2 taken on a graphics screen
last_beat       db 0
shown_text      dw 0

image_bytes     equ 32 + ($ - $$)

        section bss nobits vfollows=text
bss_start:
psp             resw 1
since_answer    resw 1
since_beat      resw 1
look_start      resw 1
columns         resw 1
cursor          resw 1
page            resw 1                  ; the low byte
request         resb FILE_BYTES
reply           resb FILE_BYTES
saved_row       resw MAX_COLUMNS
                resb STACK_BYTES
stack_top:
bss_bytes       equ stack_top - bss_start + 16  ; and the alignment before it
