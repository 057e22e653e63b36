#pragma once
// The fake runtime's message functions (see fakeobjcdispatch.cpp).

extern "C"
{
    void fakeObjcMsgSend();
    void fakeObjcMsgSendStret();
    void fakeObjcMsgSendSuper();
    void fakeObjcReturnZero();
    void fakeObjcReturnZeroStret();
}
