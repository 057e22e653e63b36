// The fake runtime's message functions. Like the real ones they are called as if they were
// the method itself (the caller casts them to the method's type), so they cannot be written
// in C++: each saves every argument register, asks FakeCocoa for the implementation, restores
// the registers and jumps to it, leaving the arguments (stack ones included) as the caller
// passed them. x86-64 System V, the calling convention macOS uses on x86-64.

#include "plugkit/window/fakeobjcdispatch.h"

#include "plugkit/window/fakecocoa.h"

#if !defined(__x86_64__) || defined(_WIN32)
#error "the fake message functions are written for the x86-64 System V calling convention"
#endif

using fakecocoa::FakeCocoa;

extern "C" plugkit::ObjcImp fakeObjcLookup(plugkit::ObjcId receiver, plugkit::ObjcSel selector)
{
    return FakeCocoa::current()->lookup(receiver, selector, nullptr, false);
}

extern "C" plugkit::ObjcImp fakeObjcLookupStret(plugkit::ObjcId receiver, plugkit::ObjcSel selector)
{
    return FakeCocoa::current()->lookup(receiver, selector, nullptr, true);
}

extern "C" plugkit::ObjcImp fakeObjcLookupSuper(plugkit::ObjcSuper* super,
                                                plugkit::ObjcSel selector)
{
    return FakeCocoa::current()->lookup(super->receiver, selector,
                                        static_cast<fakecocoa::Class*>(super->superClass), false);
}

// Saves rdi, rsi, rdx, rcx, r8, r9, rax (the vector-register count of variadic calls) and
// xmm0 to xmm7 in a 16-byte aligned frame, calls LOOKUP with the registers that hold its two
// arguments moved into place by MOVE, restores everything and jumps to the implementation.
#define FAKE_OBJC_TRAMPOLINE(NAME, MOVE, LOOKUP, BEFORE_JUMP)                                      \
    ".globl " NAME "\n"                                                                            \
    ".type " NAME ", @function\n" NAME ":\n"                                                       \
    "    .cfi_startproc\n"                                                                         \
    "    pushq %rbp\n"                                                                             \
    "    .cfi_def_cfa_offset 16\n"                                                                 \
    "    .cfi_offset %rbp, -16\n"                                                                  \
    "    movq %rsp, %rbp\n"                                                                        \
    "    .cfi_def_cfa_register %rbp\n"                                                             \
    "    subq $192, %rsp\n"                                                                        \
    "    movdqa %xmm0, 0(%rsp)\n"                                                                  \
    "    movdqa %xmm1, 16(%rsp)\n"                                                                 \
    "    movdqa %xmm2, 32(%rsp)\n"                                                                 \
    "    movdqa %xmm3, 48(%rsp)\n"                                                                 \
    "    movdqa %xmm4, 64(%rsp)\n"                                                                 \
    "    movdqa %xmm5, 80(%rsp)\n"                                                                 \
    "    movdqa %xmm6, 96(%rsp)\n"                                                                 \
    "    movdqa %xmm7, 112(%rsp)\n"                                                                \
    "    movq %rdi, 128(%rsp)\n"                                                                   \
    "    movq %rsi, 136(%rsp)\n"                                                                   \
    "    movq %rdx, 144(%rsp)\n"                                                                   \
    "    movq %rcx, 152(%rsp)\n"                                                                   \
    "    movq %r8, 160(%rsp)\n"                                                                    \
    "    movq %r9, 168(%rsp)\n"                                                                    \
    "    movq %rax, 176(%rsp)\n" MOVE "    call " LOOKUP "@PLT\n"                                  \
    "    movq %rax, %r11\n"                                                                        \
    "    movdqa 0(%rsp), %xmm0\n"                                                                  \
    "    movdqa 16(%rsp), %xmm1\n"                                                                 \
    "    movdqa 32(%rsp), %xmm2\n"                                                                 \
    "    movdqa 48(%rsp), %xmm3\n"                                                                 \
    "    movdqa 64(%rsp), %xmm4\n"                                                                 \
    "    movdqa 80(%rsp), %xmm5\n"                                                                 \
    "    movdqa 96(%rsp), %xmm6\n"                                                                 \
    "    movdqa 112(%rsp), %xmm7\n"                                                                \
    "    movq 128(%rsp), %rdi\n"                                                                   \
    "    movq 136(%rsp), %rsi\n"                                                                   \
    "    movq 144(%rsp), %rdx\n"                                                                   \
    "    movq 152(%rsp), %rcx\n"                                                                   \
    "    movq 160(%rsp), %r8\n"                                                                    \
    "    movq 168(%rsp), %r9\n"                                                                    \
    "    movq 176(%rsp), %rax\n"                                                                   \
    "    leave\n"                                                                                  \
    "    .cfi_def_cfa %rsp, 8\n" BEFORE_JUMP "    jmp *%r11\n"                                     \
    "    .cfi_endproc\n"                                                                           \
    ".size " NAME ", .-" NAME "\n"

asm(".text\n"
    // objc_msgSend(receiver, selector, ...)
    FAKE_OBJC_TRAMPOLINE("fakeObjcMsgSend", "", "fakeObjcLookup", "")
    // objc_msgSend_stret(result, receiver, selector, ...)
    FAKE_OBJC_TRAMPOLINE("fakeObjcMsgSendStret",
                         "    movq %rsi, %rdi\n"
                         "    movq %rdx, %rsi\n",
                         "fakeObjcLookupStret", "")
    // objc_msgSendSuper(&{receiver, superclass}, selector, ...): self becomes the receiver.
    FAKE_OBJC_TRAMPOLINE("fakeObjcMsgSendSuper", "", "fakeObjcLookupSuper",
                         "    movq (%rdi), %rdi\n")
    // What a message to nothing returns: zero in every result register.
    ".globl fakeObjcReturnZero\n"
    ".type fakeObjcReturnZero, @function\n"
    "fakeObjcReturnZero:\n"
    "    xorl %eax, %eax\n"
    "    xorl %edx, %edx\n"
    "    xorps %xmm0, %xmm0\n"
    "    xorps %xmm1, %xmm1\n"
    "    ret\n"
    ".size fakeObjcReturnZero, .-fakeObjcReturnZero\n"
    // The same for a result returned in memory (at most 32 bytes here): zeroed.
    ".globl fakeObjcReturnZeroStret\n"
    ".type fakeObjcReturnZeroStret, @function\n"
    "fakeObjcReturnZeroStret:\n"
    "    xorps %xmm0, %xmm0\n"
    "    movups %xmm0, (%rdi)\n"
    "    movups %xmm0, 16(%rdi)\n"
    "    movq %rdi, %rax\n"
    "    ret\n"
    ".size fakeObjcReturnZeroStret, .-fakeObjcReturnZeroStret\n");
