#include "graphics/impl/ogl_utils.h"

#include "graphics/impl/ogl_api.h"

#include <cstring>

namespace quarn::kernel_impl {

core::static_interface<ILog> COglUtils::_s_log {};
std::uint32_t COglUtils::_s_texture_changes = 0;

bool COglUtils::isExtensionSupported(const char* name)
{
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return name && *name && extensions && std::strstr(extensions, name) != nullptr;
}

void COglUtils::SetState(bool on, GLenum capability)
{
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR && _s_log.available())
        _s_log->Warning(
            "Can't set state: %d, Error: %d", static_cast<int>(capability), static_cast<int>(error));
}

bool COglUtils::CheckError(int line)
{
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR)
        return false;
    if (_s_log.available())
        _s_log->Warning(line, k_ogl_source, "Gl error: 0x%x", static_cast<unsigned>(error));
    return true;
}

template <class F> static void Resolve(F& entry, const char* name)
{
    entry = reinterpret_cast<F>(COglApi::FrameBufferEntry(name));
}

bool COglFrameBufferExtension::verifyExtensions()
{
    if (!COglUtils::isExtensionSupported(COglApi::FrameBufferExtension()))
        return supported;
    Resolve(bind_renderbuffer, "glBindRenderbufferOES");
    Resolve(gen_renderbuffers, "glGenRenderbuffersOES");
    Resolve(delete_renderbuffers, "glDeleteRenderbuffersOES");
    Resolve(renderbuffer_storage, "glRenderbufferStorageOES");
    Resolve(bind_framebuffer, "glBindFramebufferOES");
    Resolve(delete_framebuffers, "glDeleteFramebuffersOES");
    Resolve(gen_framebuffers, "glGenFramebuffersOES");
    Resolve(check_framebuffer_status, "glCheckFramebufferStatusOES");
    Resolve(framebuffer_renderbuffer, "glFramebufferRenderbufferOES");
    Resolve(framebuffer_texture_2d, "glFramebufferTexture2DOES");
    // An entry point the driver names but cannot give leaves the extension unusable.
    supported = bind_renderbuffer && gen_renderbuffers && delete_renderbuffers && renderbuffer_storage
        && bind_framebuffer && delete_framebuffers && gen_framebuffers && check_framebuffer_status
        && framebuffer_renderbuffer && framebuffer_texture_2d;
    return supported;
}

} // namespace quarn::kernel_impl
